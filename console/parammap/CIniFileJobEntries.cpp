#include "CIniFileJobEntries.h"

#include <QHashFunctions>
#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace {

using Slot = CIniFileJobEntries::Slot;

bool keyLess(QByteArrayView a, QByteArrayView b)
{
    const size_t common = size_t(std::min(a.size(), b.size()));
    const int order = common ? std::memcmp(a.data(), b.data(), common) : 0;
    return order < 0 || (order == 0 && a.size() < b.size());
}

} // namespace

CIniFileJobEntries::Builder::Builder(CIniFileJobEntries& entries, size_t expectedBytes)
    : m_entries(entries)
    , m_seed(QHashSeed::globalSeed())
{
    // An item's key repeats its section's name, so the text grows somewhat larger than the file.
    m_entries.m_text.reserve(m_entries.m_text.size() + expectedBytes + expectedBytes / 2);
    // Lines of a definition file hold some 20 bytes: about two buckets per entry.
    m_entries.m_slots.reserve(m_entries.m_slots.size() + expectedBytes / 16);
    size_t buckets = 64;
    while (buckets < expectedBytes / 8 || buckets < 2 * m_entries.m_slots.size())
        buckets *= 2;
    m_buckets.assign(buckets, Bucket());
    m_mask = buckets - 1;
    for (size_t i = 0; i < m_entries.m_slots.size(); ++i) {
        const QByteArrayView key = m_entries.keyOf(m_entries.m_slots[i]);
        const uint32_t hash = hashOf(key);
        m_buckets[findBucket(key, hash)] = {hash, uint32_t(i + 1)};
    }
}

// Keys are short (a section name and a word): eight bytes at a time, mixed by multiplication.
// The seed is the process's hash seed, so a file cannot be made to collide on purpose.
uint32_t CIniFileJobEntries::Builder::hashOf(QByteArrayView key) const
{
    constexpr uint64_t kMultiplier = 0xBF58476D1CE4E5B9ull;
    const char* p = key.data();
    size_t left = size_t(key.size());
    uint64_t hash = (uint64_t(m_seed) ^ left) * 0x9E3779B97F4A7C15ull;
    for (; left >= 8; p += 8, left -= 8) {
        uint64_t word;
        std::memcpy(&word, p, 8);
        hash = (hash ^ word) * kMultiplier;
        hash ^= hash >> 29;
    }
    if (left) {
        uint64_t word = 0;
        std::memcpy(&word, p, left);
        hash = (hash ^ word) * kMultiplier;
        hash ^= hash >> 29;
    }
    hash *= 0x94D049BB133111EBull;
    return uint32_t(hash ^ (hash >> 32));
}

size_t CIniFileJobEntries::Builder::findBucket(QByteArrayView key, uint32_t hash) const
{
    for (size_t i = hash & m_mask;; i = (i + 1) & m_mask) {
        const Bucket& bucket = m_buckets[i];
        if (bucket.slot == 0)
            return i;
        if (bucket.hash == hash && m_entries.keyOf(m_entries.m_slots[bucket.slot - 1]) == key)
            return i;
    }
}

void CIniFileJobEntries::Builder::grow()
{
    std::vector<Bucket> old(m_buckets.size() * 2);
    old.swap(m_buckets);
    m_mask = m_buckets.size() - 1;
    for (const Bucket& bucket : old) {
        if (bucket.slot == 0)
            continue;
        size_t i = bucket.hash & m_mask;
        while (m_buckets[i].slot != 0)
            i = (i + 1) & m_mask;
        m_buckets[i] = bucket;
    }
}

bool CIniFileJobEntries::Builder::contains(QByteArrayView key) const
{
    return m_buckets[findBucket(key, hashOf(key))].slot != 0;
}

bool CIniFileJobEntries::Builder::insert(QByteArrayView prefix, QByteArrayView key, QByteArrayView value,
                                         int32_t line)
{
    // The key is put together where it will be kept, and taken back when it is already there.
    std::string& text = m_entries.m_text;
    const size_t offset = text.size();
    text.append(prefix.data(), size_t(prefix.size())).append(key.data(), size_t(key.size()));
    const QByteArrayView composite(text.data() + offset, qsizetype(text.size() - offset));
    const uint32_t hash = hashOf(composite);
    Bucket& bucket = m_buckets[findBucket(composite, hash)];
    if (bucket.slot != 0) {
        text.resize(offset);
        return false;
    }
    Slot slot;
    setHead(slot.head, composite);
    // The text may move here: `composite` is not used after it.
    text.append(value.data(), size_t(value.size()));
    slot.offset = offset;
    slot.keyLength = uint32_t(composite.size());
    slot.valueLength = uint32_t(value.size());
    slot.line = line;
    m_entries.m_slots.push_back(slot);
    bucket = {hash, uint32_t(m_entries.m_slots.size())};
    if (2 * m_entries.m_slots.size() > m_buckets.size())
        grow();
    return true;
}

void CIniFileJobEntries::Builder::finish()
{
    m_buckets = std::vector<Bucket>();
    const CIniFileJobEntries& entries = m_entries;
    std::sort(m_entries.m_slots.begin(), m_entries.m_slots.end(),
              [&entries](const Slot& a, const Slot& b) { return entries.less(a, b.head, entries.keyOf(b)); });
}

void CIniFileJobEntries::setHead(uint64_t head[2], QByteArrayView key)
{
    uint8_t bytes[16] = {};
    if (!key.isEmpty())
        std::memcpy(bytes, key.data(), size_t(std::min<qsizetype>(key.size(), 16)));
    head[0] = qFromBigEndian<uint64_t>(bytes);
    head[1] = qFromBigEndian<uint64_t>(bytes + 8);
}

bool CIniFileJobEntries::less(const Slot& slot, const uint64_t head[2], QByteArrayView key) const
{
    if (slot.head[0] != head[0])
        return slot.head[0] < head[0];
    if (slot.head[1] != head[1])
        return slot.head[1] < head[1];
    return keyLess(keyOf(slot), key);
}

const CIniFileJobEntries::Slot* CIniFileJobEntries::find(QByteArrayView key) const
{
    uint64_t head[2];
    setHead(head, key);
    const auto place = std::lower_bound(m_slots.begin(), m_slots.end(), key,
                                        [this, &head](const Slot& slot, QByteArrayView k) { return less(slot, head, k); });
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
