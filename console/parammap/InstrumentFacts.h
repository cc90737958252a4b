#pragma once

#include <cstdint>

// What the editor knows of the PIREL-VORN itself, beyond its definition files: the part block
// and its fixed parameters, the editor's virtual addresses, the insertion-effect slots and the
// control surface's refresh of everything. Every part of the core reads them from here.
namespace InstrumentFacts {

constexpr int kParts = 16;

// The part block: the address's mid byte is the part.
constexpr uint8_t kPartBlock = 0x37;
constexpr uint8_t kPartBankSelMSB = 0;
constexpr uint8_t kPartBankSelLSB = 1;
constexpr uint8_t kPartPrgNo = 2;

// Virtual addresses the instrument does not have: element 1 is a part's status (mute, solo,
// insertion effect), element 2 its switch bits.
constexpr int32_t kPartStatusElement = 1;
constexpr int32_t kPartSwitchElement = 2;
constexpr int32_t kStatusMute = 0;
constexpr int32_t kStatusSolo = 1;
constexpr int32_t kStatusInsert = 2;

// Part switches: eight to a byte from (part block, part, 0x1F) on.
constexpr uint8_t kPartSwitchFirst = 0x1F;

// The four insertion-effect slots (0x36, 0x00, 0x4D..0x50): each holds the part that uses the
// slot's effect, 127 when none does.
constexpr uint8_t kInsertSlotHigh = 0x36;
constexpr uint8_t kInsertSlotFirst = 0x4D;
constexpr uint8_t kInsertSlotLast = 0x50;
constexpr uint8_t kEmptyInsertSlot = 127;

// The control surface's refresh of everything: initial messages, route, LEDs, page, window,
// faders.
constexpr unsigned long kRefreshAll = 15;

// Parameter values are big-endian byte strings; the number they hold (up to four bytes).
inline uint32_t bigEndian(const uint8_t* bytes, int n)
{
    uint32_t value = 0;
    for (int i = 0; bytes && i < n; ++i)
        value = (value << 8) | bytes[i];
    return value;
}

} // namespace InstrumentFacts
