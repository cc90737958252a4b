#pragma once

#include <IMemAPI.h>

#include <QByteArray>

#include <cstdint>

// Address texts of the widgets and dialogs, "00kMixPart/kPartPrgNo": two hexadecimal digits (the
// channel selector), a block name, "/", an optional at-sign or '#' and a member name; further
// entries, each with a channel count before its selector, follow. Names resolve through the multi
// map's lookup first and the voice-block tables second.
namespace SymbolicAddress {

// The address row a name pair resolved to: high/mid above 0xFF holds element and channel.
struct Row {
    uint16_t highMid = 0;
    uint8_t low = 0;
    bool voiceBlock = false;
};

// Beyond this many entries a text is refused.
constexpr int kMaxEntries = 16;

// The row of (block, member); the block's first row for an empty member. False when neither the
// lookup nor the voice-block tables hold the pair. Inserts nothing anywhere.
bool resolve(const QByteArray& block, const QByteArray& member, Row& row);
// The same for a "block/member" text.
bool resolveName(const char* name, Row& row);

// Fills `address` from `text` with a new[] array the caller owns. A text that is too short, names
// a pair that resolves nowhere, breaks off inside an entry or holds more than kMaxEntries entries
// gives count 0 and no array. `api` answers the channel count of an element.
void parse(IMemAPI::TCompleteAddress& address, const QByteArray& text, IMemAPI& api);

} // namespace SymbolicAddress
