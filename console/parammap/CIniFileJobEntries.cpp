/*
 * Holds a parsed file's keys and values back to back in one string, with one slot per entry giving
 * offset, lengths, line and a 16-byte key head. Builder appends entries in file order, and finish
 * sorts the slots once. find binary-searches them with the same comparison, so it gives correct
 * answers only after finish.
 */
#include "CIniFileJobEntries.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace {

using Slot = CIniFileJobEntries::Slot;

bool keyLess(QByteArrayView a, QByteArrayView b)
{
    // Compares unsigned bytes, and a prefix sorts first: "ab" < "abc". memcmp is skipped for an
    // empty view, whose data may be null.
    const size_t common = size_t(std::min(a.size(), b.size()));
    const int order = common ? std::memcmp(a.data(), b.data(), common) : 0;
    return order < 0 || (order == 0 && a.size() < b.size());
}

void setHead(uint64_t head[2], QByteArrayView key)
{
    // Keys shorter than 16 bytes are zero-padded, so "ab" and "ab\0" share a head and need the
    // full comparison in slotLess.
    uint8_t bytes[16] = {};
    if (!key.isEmpty())
        std::memcpy(bytes, key.data(), size_t(std::min<qsizetype>(key.size(), 16)));
    // Reading big-endian makes numeric order of each half match byte order.
    head[0] = qFromBigEndian<uint64_t>(bytes);
    head[1] = qFromBigEndian<uint64_t>(bytes + 8);
}

// Whether the key of `slot`, found in `text`, sorts before `key`, whose head is `head`.
inline bool slotLess(const char* text, const Slot& slot, const uint64_t head[2], QByteArrayView key)
{
    if (slot.head[0] != head[0])
        return slot.head[0] < head[0];
    if (slot.head[1] != head[1])
        return slot.head[1] < head[1];
    return keyLess(QByteArrayView(text + slot.offset, qsizetype(slot.keyLength)), key);
}

} // namespace

CIniFileJobEntries::Builder::Builder(CIniFileJobEntries& entries, size_t expectedBytes)
    : m_entries(entries)
{
    // Any earlier contents of `entries` are discarded.
    m_entries = CIniFileJobEntries();
    // An item's key repeats its section's name, so the text grows somewhat larger than the file.
    m_entries.m_text.reserve(expectedBytes + expectedBytes / 2);
    // Lines of a definition file hold some 20 bytes.
    m_entries.m_slots.reserve(expectedBytes / 16);
}

void CIniFileJobEntries::Builder::append(QByteArrayView prefix, QByteArrayView key, QByteArrayView value,
                                         int32_t line)
{
    std::string& text = m_entries.m_text;
    Slot slot;
    // The offset is taken before appending, so it points at the key's first byte.
    slot.offset = text.size();
    slot.keyLength = uint32_t(prefix.size() + key.size());
    slot.valueLength = uint32_t(value.size());
    slot.line = line;
    text.append(prefix.data(), size_t(prefix.size())).append(key.data(), size_t(key.size()));
    // keyOf views m_text, and the head is copied from it before the value's append can reallocate
    // the string.
    setHead(slot.head, m_entries.keyOf(slot));
    text.append(value.data(), size_t(value.size()));
    m_entries.m_slots.push_back(slot);
}

void CIniFileJobEntries::Builder::finish()
{
    const CIniFileJobEntries& entries = m_entries;
    const char* const text = entries.m_text.data();
    // find uses this same comparison, so the sort order and the search agree.
    std::sort(m_entries.m_slots.begin(), m_entries.m_slots.end(), [text, &entries](const Slot& a, const Slot& b) {
        return slotLess(text, a, b.head, entries.keyOf(b));
    });
}

const CIniFileJobEntries::Slot* CIniFileJobEntries::find(QByteArrayView key) const
{
    uint64_t head[2];
    setHead(head, key);
    const auto place = std::lower_bound(m_slots.begin(), m_slots.end(), key,
                                        [this, &head](const Slot& slot, QByteArrayView k) {
                                            return slotLess(m_text.data(), slot, head, k);
                                        });
    // lower_bound yields the first slot not below `key`, which may be a larger key, hence the
    // equality check.
    if (place == m_slots.end() || keyOf(*place) != key)
        return nullptr;
    return &*place;
}

CIniFileJobEntries::const_iterator CIniFileJobEntries::constFind(const QString& key) const
{
    for (const QChar c : key) {
        if (c.unicode() > 0xFF)
            return constEnd();
    }
    const Slot* slot = find(key.toLatin1());
    return slot ? const_iterator(this, slot) : constEnd();
}
