#pragma once

#include <IMemAPI.h>

#include <cstdint>

// Which entry of a parsed address text serves a bound channel, and that entry made absolute for
// it. The memory-API object binds every proxy through this; the tests' memory-API double binds
// through it too, so both choose alike.
namespace EntrySelection {

// Channel selectors relative to the bound channel ("FD" one-based, "FE" zero-based from the
// entry's first channel).
constexpr int16_t kSelectorOneBased = -3;
constexpr int16_t kSelectorZeroBased = -2;
// Parameters written with '#' are stored below this; they are taken whatever the channel.
constexpr int kChannelRelativeBelow = -1000;

// The entry that serves `channel`: the first entry when it is neither channel- nor
// parameter-relative, else the first whose channel range holds `channel` (or a '#' entry); null
// when none does.
inline const IMemAPI::TSingleAddress* select(const IMemAPI::TCompleteAddress& address, int channel)
{
    if (address.count <= 0 || !address.entries)
        return nullptr;
    const IMemAPI::TSingleAddress& first = address.entries[0];
    if (first.channel >= -1 && first.parameter >= 0)
        return &first;
    for (int i = 0; i < address.count; ++i) {
        const IMemAPI::TSingleAddress& entry = address.entries[i];
        const bool inRange = entry.firstChannel <= channel && channel < entry.firstChannel + entry.channelCount;
        if (inRange || entry.parameter < kChannelRelativeBelow)
            return &entry;
    }
    return nullptr;
}

// Fills `out` with the entry serving `channel`, its relative selector and parameter resolved for
// that channel; false (and `out` untouched) when no entry serves it.
inline bool resolve(const IMemAPI::TCompleteAddress& address, int channel, IMemAPI::TSingleAddress& out)
{
    const IMemAPI::TSingleAddress* chosen = select(address, channel);
    if (!chosen)
        return false;
    out = *chosen;
    if (out.channel == kSelectorOneBased)
        out.channel = int16_t(channel - out.firstChannel + 1);
    else if (out.channel == kSelectorZeroBased)
        out.channel = int16_t(channel - out.firstChannel);
    if (out.parameter < 0) {
        int parameter = ~out.parameter;
        if (parameter > 999)
            parameter -= 1000;
        out.parameter = int16_t(parameter + channel);
    }
    return true;
}

} // namespace EntrySelection
