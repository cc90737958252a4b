#include "CIniFileJobCache.h"

#include "CIniFileJob.h"

#include <NS_Utilities.h>

#include <QFile>
#include <QMutex>
#include <QMutexLocker>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <utility>

namespace {

// A line is read into a fixed buffer; the rest of a longer physical line is read as the next line.
constexpr int kLineBufferSize = 512;

struct Cache {
    QMutex lock;
    std::map<QString, std::unique_ptr<INI_FILE>> files; // null: the file could not be opened
};

Cache& cache()
{
    static Cache instance;
    return instance;
}

// Stores `entry` under `key`, or under the first free "n" + key (n = 1, 2 ...) when `key` is taken.
void insertItem(INI_FILE& file, const QString& key, const INI_ENTRY& entry)
{
    // Nearly every key is new: one descent of the tree tells whether it is taken and where it
    // goes, and the insert at that place needs no second descent.
    const auto place = std::as_const(file.entries).lowerBound(key);
    if (place == file.entries.constEnd() || place.key() != key) {
        file.entries.insert(place, key, entry);
        return;
    }
    for (int n = 1;; ++n) {
        const QString numbered = QString::number(n) + key;
        if (!file.entries.contains(numbered)) {
            file.entries.insert(numbered, entry);
            return;
        }
    }
}

// The composite name a new section of `name` gets: the name itself, or the first free "[n]" + name.
QString freeSectionName(const INI_FILE& file, const QString& name)
{
    if (!file.entries.contains(name))
        return name;
    for (int n = 1;; ++n) {
        const QString numbered = QLatin1Char('[') + QString::number(n) + QLatin1Char(']') + name;
        if (!file.entries.contains(numbered))
            return numbered;
    }
}

void closeSection(INI_FILE& file, const QString& composite, int32_t endLine)
{
    if (composite.isEmpty() || file.entries.contains(composite))
        return;
    INI_ENTRY entry;
    entry.line = endLine;
    file.entries.insert(composite, entry);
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

    char line[kLineBufferSize];
    int32_t lineNumber = 0;
    QString section;
    while (CIniFileJob::fgetstr(line, sizeof line, stream)) {
        ++lineNumber;
        const size_t length = std::strlen(line);
        if (length == 0)
            continue;

        const char* open = std::strchr(line, '[');
        const char* close = open ? std::strchr(open, ']') : nullptr;
        const char* semicolon = std::strchr(line, ';');
        if (close && (!semicolon || semicolon > close)) {
            closeSection(file, section, lineNumber);
            section = freeSectionName(file, QString::fromLatin1(open, int(close - open + 1)));
            continue;
        }
        if (section.isEmpty())
            continue;

        const char* equals = std::strchr(line, '=');
        if (!equals || (semicolon && semicolon < equals))
            continue;

        // The value ends at the first TAB, ';' or CR of the line. When none is there, or the first
        // TAB or CR stands before the '=', it runs to the end of the line, line feed included:
        // files with LF-only line ends keep the LF in their text values.
        const char* valueStart = equals + 1;
        const char* stop = std::strpbrk(line, "\t;\r");
        const char* valueEnd = (stop && stop > equals) ? stop : line + length;

        INI_ENTRY item;
        item.line = lineNumber;
        item.value = QString::fromLatin1(valueStart, int(valueEnd - valueStart));
        // The composite key is built in one piece: this runs for every item of every file.
        const QLatin1String key(line, int(equals - line));
        QString composite;
        composite.reserve(section.size() + key.size());
        composite.append(section).append(key);
        insertItem(file, composite, item);
    }
    closeSection(file, section, lineNumber);
    std::fclose(stream);
    file.read = true;
    return true;
}

int CIniFileJobCache::HasSection(const INI_FILE* file, const QString& name, const QString& anchor,
                                 QString& composite)
{
    if (!file)
        return 0;
    const QString bracketed = QLatin1Char('[') + name + QLatin1Char(']');
    if (anchor.isEmpty()) {
        if (!file->entries.contains(bracketed))
            return 0;
        composite = bracketed;
        return 1;
    }

    const auto anchorEntry = file->entries.constFind(QLatin1Char('[') + anchor + QLatin1Char(']'));
    if (anchorEntry == file->entries.constEnd())
        return 0;
    const int32_t anchorEnd = anchorEntry->line;
    for (int n = 0;; ++n) {
        const QString candidate =
            n == 0 ? bracketed : QLatin1Char('[') + QString::number(n) + QLatin1Char(']') + bracketed;
        const auto entry = file->entries.constFind(candidate);
        if (entry == file->entries.constEnd())
            return 0;
        if (entry->line >= anchorEnd) {
            composite = candidate;
            return 1;
        }
    }
}

int CIniFileJobCache::GetItem(const INI_FILE* file, const QString& composite, const QString& key, QString& value,
                              int occurrence)
{
    if (!file)
        return 0;
    const QString plain = composite + key;
    // No numbered duplicate can lie beyond the number of entries, so a huge occurrence starts there.
    const int highest = int(qMin<qsizetype>(qMax(occurrence, 0), file->entries.size()));
    for (int n = highest; n >= 0; --n) {
        const auto entry = file->entries.constFind(n == 0 ? plain : QString::number(n) + plain);
        if (entry != file->entries.constEnd()) {
            value = entry->value;
            return 1;
        }
    }
    return 0;
}
