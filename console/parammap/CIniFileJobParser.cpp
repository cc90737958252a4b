#include "CIniFileJobParser.h"

#include <QFile>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

// A line is read in parts of at most this many bytes (a 512-byte buffer with its terminator);
// the rest of a longer physical line is read as the next line.
constexpr size_t kLinePart = 511;

// The whole file in one block. `readToEnd` is false when a read failed before the end.
std::string readWhole(FILE* stream, bool& readToEnd)
{
    size_t expected = 0;
    if (std::fseek(stream, 0, SEEK_END) == 0) {
        const long end = std::ftell(stream);
        expected = end > 0 ? size_t(end) : 0;
        std::rewind(stream);
    }
    std::string bytes;
    // One byte more than the file holds, so that a single read meets the end.
    bytes.resize(std::max<size_t>(expected + 1, 4096));
    size_t used = 0;
    for (;;) {
        const size_t wanted = bytes.size() - used;
        const size_t got = std::fread(&bytes[used], 1, wanted, stream);
        used += got;
        if (got < wanted)
            break;
        bytes.resize(2 * bytes.size());
    }
    readToEnd = !std::ferror(stream);
    bytes.resize(used);
    return bytes;
}

// The characters a line is cut at, and everything else.
enum class Mark : uint8_t { None, LineFeed, Zero, Open, Close, Semicolon, Equals, ValueStop };

constexpr std::array<Mark, 256> markTable()
{
    std::array<Mark, 256> marks{};
    marks['\n'] = Mark::LineFeed;
    marks['\0'] = Mark::Zero;
    marks['['] = Mark::Open;
    marks[']'] = Mark::Close;
    marks[';'] = Mark::Semicolon;
    marks['='] = Mark::Equals;
    marks['\t'] = Mark::ValueStop;
    marks['\r'] = Mark::ValueStop;
    return marks;
}
constexpr std::array<Mark, 256> kMarks = markTable();

// One line as the line reader hands it out, with the first of each character the rules look at.
// The line ends after its line feed or after kLinePart bytes; as text it ends at a zero byte.
struct Line {
    const char* text = nullptr;
    const char* textEnd = nullptr;
    const char* next = nullptr; // where the next line starts
    const char* open = nullptr; // the first '['
    const char* close = nullptr; // the first ']' after it
    const char* semicolon = nullptr;
    const char* equals = nullptr;
    const char* valueStop = nullptr; // the first TAB, ';' or CR
};

Line cutLine(const char* start, const char* end)
{
    Line line;
    line.text = start;
    const char* const limit = start + std::min(kLinePart, size_t(end - start));
    for (const char* at = start; at < limit; ++at) {
        const Mark mark = kMarks[uint8_t(*at)];
        // Most bytes mark nothing; of the rest, every item line has a '=', a CR and a LF.
        if (mark == Mark::None)
            continue;
        if (mark == Mark::LineFeed) {
            line.textEnd = line.next = at + 1;
            return line;
        }
        if (mark == Mark::Equals) {
            if (!line.equals)
                line.equals = at;
        } else if (mark == Mark::ValueStop) {
            if (!line.valueStop)
                line.valueStop = at;
        } else if (mark == Mark::Zero) {
            // The text ends here, but the line still runs to its line feed.
            const void* feed = std::memchr(at + 1, '\n', size_t(limit - at - 1));
            line.textEnd = at;
            line.next = feed ? static_cast<const char*>(feed) + 1 : limit;
            return line;
        } else if (mark == Mark::Open) {
            if (!line.open)
                line.open = at;
        } else if (mark == Mark::Close) {
            if (line.open && !line.close)
                line.close = at;
        } else { // Mark::Semicolon
            if (!line.semicolon)
                line.semicolon = at;
            if (!line.valueStop)
                line.valueStop = at;
        }
    }
    line.textEnd = line.next = limit;
    return line;
}

QByteArrayView between(const char* from, const char* to)
{
    return QByteArrayView(from, qsizetype(to - from));
}

// How often each key has been stored in the current section. Only items of one section can
// share a key: an item's key holds no "[...]" (such a line is a header or a comment), so
// section name + key never spells another section's name or its items' keys. The table is
// small, stays in the cache, and is emptied at each header by moving on to a new generation.
class SectionKeys {
public:
    SectionKeys() { m_buckets.resize(64); }

    // How often `key` was stored before in this section; counts this time.
    uint32_t take(QByteArrayView key)
    {
        const uint32_t hash = hashOf(key);
        Bucket& bucket = m_buckets[find(key, hash)];
        if (bucket.generation == m_generation)
            return bucket.count++;
        bucket = {m_generation, hash, key, 1};
        if (2 * ++m_used > m_buckets.size())
            grow();
        return 0;
    }

    bool contains(QByteArrayView key) const
    {
        return m_buckets[find(key, hashOf(key))].generation == m_generation;
    }

    void clear()
    {
        m_used = 0;
        if (++m_generation != 0)
            return;
        // After 2^32 sections the oldest buckets would look current again.
        std::fill(m_buckets.begin(), m_buckets.end(), Bucket());
        m_generation = 1;
    }

private:
    struct Bucket {
        uint32_t generation = 0; // a bucket of an older generation is empty
        uint32_t hash = 0;
        QByteArrayView key;
        uint32_t count = 0;
    };

    // Keys are short: eight bytes at a time, mixed by multiplication.
    static uint32_t hashOf(QByteArrayView key)
    {
        constexpr uint64_t kMultiplier = 0xBF58476D1CE4E5B9ull;
        const char* p = key.data();
        size_t left = size_t(key.size());
        uint64_t hash = (0x9E3779B97F4A7C15ull ^ left) * kMultiplier;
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

    // The bucket that holds `key`, or the empty one where it would go.
    size_t find(QByteArrayView key, uint32_t hash) const
    {
        const size_t mask = m_buckets.size() - 1;
        for (size_t i = hash & mask;; i = (i + 1) & mask) {
            const Bucket& bucket = m_buckets[i];
            if (bucket.generation != m_generation || (bucket.hash == hash && bucket.key == key))
                return i;
        }
    }

    void grow()
    {
        std::vector<Bucket> old(2 * m_buckets.size());
        old.swap(m_buckets);
        for (const Bucket& bucket : old) {
            if (bucket.generation == m_generation)
                m_buckets[find(bucket.key, bucket.hash)] = bucket;
        }
    }

    std::vector<Bucket> m_buckets;
    uint32_t m_generation = 1;
    size_t m_used = 0;
};

} // namespace

QByteArray CIniFileJobParser::SectionName(int n, QByteArrayView name)
{
    QByteArray text;
    text.reserve(name.size() + 16);
    if (n > 0)
        text.append('[').append(QByteArray::number(n)).append(']');
    return text.append(name);
}

bool CIniFileJobParser::ReadFile(CIniFileJobEntries& entries, const QString& path)
{
    FILE* stream = std::fopen(QFile::encodeName(path).constData(), "rb");
    if (!stream)
        return false;
    // One read of the whole file and one pass over it: a definition file is parsed on the first
    // request of a map build, and the build waits for it.
    bool readToEnd = true;
    const std::string bytes = readWhole(stream, readToEnd);
    std::fclose(stream);
    Parse(entries, QByteArrayView(bytes.data(), qsizetype(bytes.size())), readToEnd);
    return true;
}

void CIniFileJobParser::Parse(CIniFileJobEntries& entries, QByteArrayView text, bool readToEnd)
{
    CIniFileJobEntries::Builder builder(entries, size_t(text.size()));
    // Every section stored so far, under its composite name. (A standard set: Qt's hash of short
    // byte strings took over a microsecond a name here.)
    std::unordered_set<std::string> sectionNames;
    SectionKeys keys;
    QByteArray section; // composite name of the current section; empty before the first
    int32_t lineNumber = 0;

    // A section is stored when it ends, unless an item without a key has already taken its name
    // (section name + empty key): that item keeps it.
    auto closeSection = [&] {
        if (section.isEmpty())
            return;
        if (!keys.contains(QByteArrayView("", 0)))
            builder.append(section, {}, {}, lineNumber);
        sectionNames.insert(section.toStdString());
        keys.clear();
    };

    const char* p = text.data();
    const char* const end = p + text.size();
    while (p < end) {
        const Line line = cutLine(p, end);
        p = line.next;
        if (!readToEnd && line.next == end && line.next[-1] != '\n' && size_t(line.next - line.text) < kLinePart)
            break;
        ++lineNumber;
        if (line.textEnd == line.text)
            continue;

        if (line.close && (!line.semicolon || line.semicolon > line.close)) {
            closeSection();
            const QByteArrayView name = between(line.open, line.close + 1);
            section = name.toByteArray();
            for (int n = 1; sectionNames.count(section.toStdString()) != 0; ++n)
                section = SectionName(n, name);
            continue;
        }
        if (section.isEmpty() || !line.equals || (line.semicolon && line.semicolon < line.equals))
            continue;

        // The value ends at the first TAB, ';' or CR of the line. When none is there, or the first
        // TAB or CR stands before the '=', it runs to the end of the line, line feed included:
        // files with LF-only line ends keep the LF in their text values.
        const QByteArrayView key = between(line.text, line.equals);
        const char* const valueEnd =
            line.valueStop && line.valueStop > line.equals ? line.valueStop : line.textEnd;
        const QByteArrayView value = between(line.equals + 1, valueEnd);
        // A repeated key is stored as n + section name + key, n counting the repeats from 1.
        const uint32_t before = keys.take(key);
        if (before == 0)
            builder.append(section, key, value, lineNumber);
        else
            builder.append(QByteArray::number(before) + section, key, value, lineNumber);
    }
    closeSection();
    builder.finish();
}
