#include "CIniFileJobCache.h"

#include <NS_Utilities.h>

#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>

namespace {

// A line is read in parts of at most this many bytes (a 512-byte buffer with its terminator);
// the rest of a longer physical line is read as the next line.
constexpr size_t kLinePart = 511;

struct Cache {
    QMutex lock;
    std::map<QString, std::unique_ptr<INI_FILE>> files; // null: the file could not be opened
};

Cache& cache()
{
    static Cache instance;
    return instance;
}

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
    const char* p = start;
    while (p < limit) {
        const char* const at = p++;
        switch (kMarks[uint8_t(*at)]) {
        case Mark::None:
            continue;
        case Mark::LineFeed:
            line.textEnd = line.next = p;
            return line;
        case Mark::Zero: {
            // The text ends here, but the line still runs to its line feed.
            const void* feed = std::memchr(p, '\n', size_t(limit - p));
            line.textEnd = at;
            line.next = feed ? static_cast<const char*>(feed) + 1 : limit;
            return line;
        }
        case Mark::Open:
            if (!line.open)
                line.open = at;
            break;
        case Mark::Close:
            if (line.open && !line.close)
                line.close = at;
            break;
        case Mark::Semicolon:
            if (!line.semicolon)
                line.semicolon = at;
            if (!line.valueStop)
                line.valueStop = at;
            break;
        case Mark::Equals:
            if (!line.equals)
                line.equals = at;
            break;
        case Mark::ValueStop:
            if (!line.valueStop)
                line.valueStop = at;
            break;
        }
    }
    line.textEnd = line.next = limit;
    return line;
}

QByteArrayView between(const char* from, const char* to)
{
    return QByteArrayView(from, qsizetype(to - from));
}

// The composite name of the n-th repeat of a section: the name itself, or "[n]" + name.
QByteArray sectionName(int n, QByteArrayView name)
{
    QByteArray text;
    text.reserve(name.size() + 16);
    if (n > 0)
        text.append('[').append(QByteArray::number(n)).append(']');
    return text.append(name);
}

// Fills `entries` from the text of a definition file. `readToEnd` false: a read failed after
// the text, so a last line that the line reader would still have been reading is dropped.
void parse(CIniFileJobEntries& entries, const std::string& bytes, bool readToEnd)
{
    CIniFileJobEntries::Builder builder(entries, bytes.size());
    const char* p = bytes.data();
    const char* const end = p + bytes.size();
    int32_t lineNumber = 0;
    QByteArray section; // composite name of the current section; empty before the first
    while (p < end) {
        const Line line = cutLine(p, end);
        p = line.next;
        if (!readToEnd && line.next == end && line.next[-1] != '\n' && size_t(line.next - line.text) < kLinePart)
            break;
        ++lineNumber;
        if (line.textEnd == line.text)
            continue;

        if (line.close && (!line.semicolon || line.semicolon > line.close)) {
            // The section ends at this header; a section that an item already took the name of
            // keeps that item.
            if (!section.isEmpty())
                builder.insert(section, {}, {}, lineNumber);
            const QByteArrayView name = between(line.open, line.close + 1);
            section = name.toByteArray();
            for (int n = 1; builder.contains(section); ++n)
                section = sectionName(n, name);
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
        if (builder.insert(section, key, value, lineNumber))
            continue;
        QByteArray numbered;
        for (int n = 1;; ++n) {
            numbered = QByteArray::number(n) + section;
            if (builder.insert(numbered, key, value, lineNumber))
                break;
        }
    }
    if (!section.isEmpty())
        builder.insert(section, {}, {}, lineNumber);
    builder.finish();
}

// `text` as Latin-1 bytes, or false when it holds a character beyond Latin-1 (no stored key has).
bool toLatin1(const QString& text, QByteArray& bytes)
{
    for (const QChar c : text) {
        if (c.unicode() > 0xFF)
            return false;
    }
    bytes = text.toLatin1();
    return true;
}

} // namespace

const INI_FILE* CIniFileJobCache::GetCacheEntry(const QString& path)
{
    Cache& c = cache();
    QMutexLocker lock(&c.lock);
    const auto known = c.files.find(path);
    if (known != c.files.end())
        return known->second.get();

    auto file = std::make_unique<INI_FILE>();
    if (!ReadFile(*file, path)) {
        c.files.emplace(path, nullptr);
        return nullptr;
    }
    const INI_FILE* parsed = file.get();
    c.files.emplace(path, std::move(file));
    return parsed;
}

bool CIniFileJobCache::ReadFile(INI_FILE& file, const QString& path)
{
    const QString resolved = NS_Utilities::resolveCaseInsensitive(path);
    FILE* stream = std::fopen(QFile::encodeName(resolved).constData(), "rb");
    if (!stream)
        return false;
    // One read of the whole file and one pass over it: a definition file is parsed on the first
    // request of a map build, and the build waits for it.
    bool readToEnd = true;
    const std::string bytes = readWhole(stream, readToEnd);
    std::fclose(stream);
    parse(file.entries, bytes, readToEnd);
    file.read = true;
    return true;
}

int CIniFileJobCache::HasSection(const INI_FILE* file, const QString& name, const QString& anchor,
                                 QString& composite)
{
    QByteArray nameBytes;
    QByteArray anchorBytes;
    QByteArray found;
    if (!toLatin1(name, nameBytes) || !toLatin1(anchor, anchorBytes) || !FindSection(file, nameBytes, anchorBytes, found))
        return 0;
    composite = QString::fromLatin1(found);
    return 1;
}

int CIniFileJobCache::GetItem(const INI_FILE* file, const QString& composite, const QString& key, QString& value,
                              int occurrence)
{
    QByteArray compositeBytes;
    QByteArray keyBytes;
    if (!toLatin1(composite, compositeBytes) || !toLatin1(key, keyBytes))
        return 0;
    const CIniFileJobEntries::Slot* slot = FindItem(file, compositeBytes, keyBytes, occurrence);
    if (!slot)
        return 0;
    value = QString::fromLatin1(file->entries.valueOf(*slot));
    return 1;
}

int CIniFileJobCache::FindSection(const INI_FILE* file, QByteArrayView name, QByteArrayView anchor,
                                  QByteArray& composite)
{
    if (!file)
        return 0;
    const CIniFileJobEntries& entries = file->entries;
    const QByteArray bracketed = '[' + name.toByteArray() + ']';
    if (anchor.isEmpty()) {
        if (!entries.find(bracketed))
            return 0;
        composite = bracketed;
        return 1;
    }

    const CIniFileJobEntries::Slot* anchorEntry = entries.find('[' + anchor.toByteArray() + ']');
    if (!anchorEntry)
        return 0;
    const int32_t anchorEnd = anchorEntry->line;
    for (int n = 0;; ++n) {
        QByteArray candidate = sectionName(n, bracketed);
        const CIniFileJobEntries::Slot* entry = entries.find(candidate);
        if (!entry)
            return 0;
        if (entry->line >= anchorEnd) {
            composite = std::move(candidate);
            return 1;
        }
    }
}

const CIniFileJobEntries::Slot* CIniFileJobCache::FindItem(const INI_FILE* file, QByteArrayView composite,
                                                           QByteArrayView key, int occurrence)
{
    if (!file)
        return nullptr;
    const CIniFileJobEntries& entries = file->entries;
    // Keys are short: they are put together on the stack.
    QVarLengthArray<char, 256> text;
    text.append(composite.data(), composite.size());
    text.append(key.data(), key.size());
    const QByteArrayView plain(text.constData(), text.size());
    // No numbered duplicate can lie beyond the number of entries, so a huge occurrence starts there.
    const int highest = int(qMin<qsizetype>(qMax(occurrence, 0), entries.size()));
    QByteArray numbered;
    for (int n = highest; n > 0; --n) {
        numbered.setNum(n);
        numbered.append(plain);
        if (const CIniFileJobEntries::Slot* slot = entries.find(numbered))
            return slot;
    }
    return entries.find(plain);
}
