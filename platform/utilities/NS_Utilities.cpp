/*
 * Finds module files through a chain of folder overrides, resolves paths case-insensitively, lists
 * folders, and provides small thread, text and atomic helpers. The two override stores are
 * process-wide and share one mutex. moduleLocation tries, in order: the override for the exact
 * bundle identifier, an override whose identifier ends in the same library name, the override for
 * all modules, and the VORN_MODULE_DIR variable. Only when all of these are empty does it search
 * the shared objects loaded into the process.
 */
#include "NS_Utilities.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QHash>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QStringList>
#include <QThread>

#include <cstdlib>
#include <cstring>

#include <link.h>

namespace {

// Guards both s_folderOverride and s_moduleOverrides; each setter and reader takes it.
QMutex s_overrideLock;
QString s_folderOverride;
QHash<QString, QString> s_moduleOverrides;

// Passed to dl_iterate_phdr through its void* argument: the prefix to look for goes in, and the
// absolute path of the first match comes out.
struct LibrarySearch {
    QByteArray wantedPrefix;
    QString found;
};

// Returning 1 stops dl_iterate_phdr, so the first loaded object whose file name starts with the
// prefix wins. The prefix test also matches versioned names: "libcore.so.2" matches "libcore.so".
// An empty name, such as the main program's, is skipped.
int findLoadedLibrary(struct dl_phdr_info* info, size_t, void* data)
{
    auto* search = static_cast<LibrarySearch*>(data);
    if (!info->dlpi_name || !*info->dlpi_name)
        return 0;
    const QString path = QString::fromLocal8Bit(info->dlpi_name);
    const QString base = QFileInfo(path).fileName();
    if (base.startsWith(QString::fromLatin1(search->wantedPrefix))) {
        search->found = QFileInfo(path).absoluteFilePath();
        return 1;
    }
    return 0;
}

// The last dot-separated part: "a.b.core" gives "core", and a string without dots is returned
// whole.
QString libraryNameOf(const QString& bundleId)
{
    return bundleId.section(QLatin1Char('.'), -1);
}

} // namespace

namespace NS_Utilities {

void setModuleFolderOverride(const QString& folder)
{
    QMutexLocker lock(&s_overrideLock);
    s_folderOverride = folder;
}

QString moduleFolderOverride()
{
    QMutexLocker lock(&s_overrideLock);
    return s_folderOverride;
}

void setModuleFolderOverride(const QString& bundleId, const QString& folder)
{
    QMutexLocker lock(&s_overrideLock);
    if (folder.isEmpty())
        s_moduleOverrides.remove(bundleId);
    else
        s_moduleOverrides.insert(bundleId, folder);
}

// Example: with the override {"a.b.core" → "/data/"} set, a call with "x.y.core" misses the exact
// key. The loop then finds the same library name and returns "/data/libcore.so", because cleanPath
// drops the trailing slash. The environment variable is read after the lock is released.
QString moduleLocation(QString* bundleId)
{
    const QString library = bundleId ? libraryNameOf(*bundleId) : QString();
    QString folder;
    {
        QMutexLocker lock(&s_overrideLock);
        folder = bundleId ? s_moduleOverrides.value(*bundleId) : QString();
        // Identifiers that name the same library name the same module.
        for (auto it = s_moduleOverrides.cbegin(); bundleId && folder.isEmpty() && it != s_moduleOverrides.cend(); ++it) {
            if (libraryNameOf(it.key()) == library)
                folder = it.value();
        }
        // The all-modules override applies only when no per-module override matched.
        if (folder.isEmpty())
            folder = s_folderOverride;
    }
    if (folder.isEmpty())
        folder = qEnvironmentVariable("VORN_MODULE_DIR");
    if (!folder.isEmpty())
        return QDir::cleanPath(folder) + QLatin1String("/lib") + library + QLatin1String(".so");

    // No folder is configured, so the result is the library's path as loaded into this process, or
    // empty when it isn't loaded.
    LibrarySearch search;
    search.wantedPrefix = "lib" + library.toLatin1() + ".so";
    dl_iterate_phdr(findLoadedLibrary, &search);
    return search.found;
}

// Walks the path one component at a time. A component that exists, or "." or "..", is kept as
// written. Otherwise the parent folder is listed and the first entry equal to it ignoring case
// replaces it. If any component has no match, the original path comes back. Example:
// "/opt/Docs/Manual.PDF" over a folder holding "docs/manual.pdf" gives "/opt/docs/manual.pdf".
// Repeated slashes are collapsed by SkipEmptyParts.
QString resolveCaseInsensitive(const QString& path)
{
    if (path.isEmpty() || QFileInfo::exists(path))
        return path;

    const bool absolute = path.startsWith(QLatin1Char('/'));
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString resolved = absolute ? QStringLiteral("/") : QString();
    for (const QString& part : parts) {
        const QString exact = resolved.isEmpty() ? part : QDir(resolved).filePath(part);
        if (QFileInfo::exists(exact) || part == QLatin1String(".") || part == QLatin1String("..")) {
            resolved = exact;
            continue;
        }
        const QDir dir(resolved.isEmpty() ? QStringLiteral(".") : resolved);
        const QStringList entries = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        QString match;
        for (const QString& entry : entries) {
            if (entry.compare(part, Qt::CaseInsensitive) == 0) {
                match = entry;
                break;
            }
        }
        if (match.isEmpty())
            return path;
        resolved = resolved.isEmpty() ? match : dir.filePath(match);
    }
    return resolved;
}

void enumDirectory(QDir& dir, QStringList& list, bool recursive)
{
    // Clearing comes first, so a missing folder leaves an empty list rather than stale entries.
    list.clear();
    if (!dir.exists())
        return;
    // Starting from absolutePath makes every listed path absolute.
    QDirIterator files(dir.absolutePath(), QDir::Files | QDir::NoDotAndDotDot,
                       recursive ? QDirIterator::Subdirectories : QDirIterator::NoIteratorFlags);
    while (files.hasNext())
        list.append(files.next());
    // The iterator's order depends on the file system; sorting keeps results repeatable.
    list.sort();
}

} // namespace NS_Utilities

namespace NS_Utilities {

bool mainThreadRunning()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

void milisecondDelay(int32_t ms)
{
    // Zero and negative values return at once; a negative value would otherwise turn into a huge
    // unsigned sleep.
    if (ms > 0)
        QThread::msleep(static_cast<unsigned long>(ms));
}

int wideStrLen(const uint16_t* text)
{
    if (!text)
        return 0;
    int length = 0;
    while (text[length] != 0)
        ++length;
    return length;
}

} // namespace NS_Utilities

// Counts UTF-16 code units, so a character outside the BMP takes two. Example: "ab" allocates 3
// units (6 bytes), the last one the terminator. For an empty text, only the terminator is written.
uint16_t* CreateOLEString(const QString& text)
{
    const size_t units = size_t(text.size());
    auto* copy = static_cast<uint16_t*>(std::malloc((units + 1) * sizeof(uint16_t)));
    if (!copy)
        return nullptr;
    if (units)
        std::memcpy(copy, text.utf16(), units * sizeof(uint16_t));
    copy[units] = 0;
    return copy;
}

// Returns the value before the addition, with a full sequentially consistent barrier. Example:
// *target 5, delta 3 returns 5 and leaves 8.
int32_t InterlockedExchangeAdd(int32_t* target, int32_t delta)
{
    return __atomic_fetch_add(target, delta, __ATOMIC_SEQ_CST);
}
