/*
 * Keeps one parsed definition file per path in a process-wide map behind a mutex. A path is parsed
 * on its first request, and a file that fails to open is remembered as null so it is not tried
 * again. HasSection and GetItem reject text that is not Latin-1, then hand the bytes to
 * FindSection and FindItem. Those two build composite keys such as "[name]", "[1][name]" or
 * "2[name]key" and look them up in the sorted entries. A pointer handed out stays valid until
 * Forget erases its path.
 */
#include "CIniFileJobCache.h"

#include "CIniFileJobParser.h"

#include <NS_Utilities.h>

#include <QMutex>
#include <QMutexLocker>
#include <QVarLengthArray>

#include <map>
#include <memory>
#include <utility>

namespace {

struct Cache {
    QMutex lock;
    std::map<QString, std::unique_ptr<INI_FILE>> files; // null: the file could not be opened
};

Cache& cache()
{
    // A function-local static is built once, even with concurrent first calls, and lives until the
    // process ends.
    static Cache instance;
    return instance;
}

// `text` as Latin-1 bytes, or false when it holds a character beyond Latin-1 (no stored key has).
bool toLatin1(const QString& text, QByteArray& bytes)
{
    // Checked before conversion because toLatin1 cannot represent such a character, and the
    // converted bytes could then match a different stored key.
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
    // The lock is held through the parse, so two threads asking for the same new path parse it
    // only once, but every other lookup waits meanwhile.
    QMutexLocker lock(&c.lock);
    const auto known = c.files.find(path);
    if (known != c.files.end())
        return known->second.get();

    auto file = std::make_unique<INI_FILE>();
    if (!ReadFile(*file, path)) {
        // The null entry makes later calls return null at once, and it counts in CachedFileCount.
        c.files.emplace(path, nullptr);
        return nullptr;
    }
    // The raw pointer is taken before ownership moves into the map, since the moved-from
    // unique_ptr is null.
    const INI_FILE* parsed = file.get();
    c.files.emplace(path, std::move(file));
    return parsed;
}

void CIniFileJobCache::Forget(const QString& path)
{
    Cache& c = cache();
    QMutexLocker lock(&c.lock);
    // Erasing destroys the unique_ptr and frees the parsed file; an unknown path does nothing.
    c.files.erase(path);
}

int CIniFileJobCache::CachedFileCount()
{
    Cache& c = cache();
    QMutexLocker lock(&c.lock);
    return int(c.files.size());
}

bool CIniFileJobCache::ReadFile(INI_FILE& file, const QString& path)
{
    // Only the opened path is resolved case-insensitively; the cache key keeps the caller's
    // spelling, so two spellings of one file are parsed twice.
    if (!CIniFileJobParser::ReadFile(file.entries, NS_Utilities::resolveCaseInsensitive(path)))
        return false;
    file.read = true;
    return true;
}

int CIniFileJobCache::HasSection(const INI_FILE* file, const QString& name, const QString& anchor,
                                 QString& composite)
{
    QByteArray nameBytes;
    QByteArray anchorBytes;
    QByteArray found;
    // Short-circuits, so on any failure `composite` is left untouched.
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
    // A section's slot holds the line where that section ends, so the anchor is compared by its
    // end line.
    const int32_t anchorEnd = anchorEntry->line;
    for (int n = 0;; ++n) {
        QByteArray candidate = CIniFileJobParser::SectionName(n, bracketed);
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
    // Counts down, so the highest existing repeat not above the occurrence wins. Example:
    // occurrence 5 with only "1[s]k" and "2[s]k" stored tries 5, 4 and 3, then returns "2[s]k",
    // the third and last item.
    for (int n = highest; n > 0; --n) {
        // setNum replaces the previous contents, so each pass builds a fresh "n" + section + key.
        numbered.setNum(n);
        numbered.append(plain);
        if (const CIniFileJobEntries::Slot* slot = entries.find(numbered))
            return slot;
    }
    return entries.find(plain);
}
