#pragma once

#include "CIniFileJobEntries.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>

// One definition file as parsed: every section and item under its composite key.
//
// A section is kept as "[name]" (later sections of the same name as "[1][name]", "[2][name]" ...)
// with the line that ends it; an item as composite section name + key (later duplicates as
// "1[name]key", "2[name]key" ...) with its own line and value.
struct INI_FILE {
    CIniFileJobEntries entries;
    bool read = false;
};

// Process-wide cache of parsed definition files. Each path is parsed at most once per process:
// a file that could not be opened stays absent, and a parsed file is never refreshed, so the
// pointers handed out stay valid until the process ends (only a test or a fuzz target drops a
// path, through Forget, between two set-ups). Two plug-in instances may build their maps on two
// host threads at once, so the cache itself is guarded.
class CIniFileJobCache {
public:
    // The parsed file for `path` (as the caller spelled it), parsing it on first use; null when
    // the file cannot be opened.
    static const INI_FILE* GetCacheEntry(const QString& path);

    // For tests and fuzz targets only; the editor never calls these. A harness that reads one
    // definition after another from paths of their own would otherwise keep every parse for the
    // rest of its run. Forget drops what the cache holds for `path` (spelled as the readers
    // spelled it), so that the next reader parses the file again. It frees the parsed file: the
    // caller makes sure that no reader (CIniFileJob) on that path is alive and that no table is
    // being built from it on another thread, which holds between two whole set-ups, since the
    // definition tables keep copies of what they read and never a reader or a parsed file.
    static void Forget(const QString& path);
    // The number of paths the cache holds, parsed or recorded as absent.
    static int CachedFileCount();

    // Parses the file at `path` into `file`; true when it was opened and read to its end.
    static bool ReadFile(INI_FILE& file, const QString& path);

    // Finds section `name` (without brackets); with a non-empty anchor, the first section of that
    // name that lies at or after the anchor section. 1 with `composite` set, or 0.
    static int HasSection(const INI_FILE* file, const QString& name, const QString& anchor, QString& composite);

    // The value of `key` in the section `composite`; occurrence n picks the (n+1)-th item of that
    // key, or the last one when there are fewer. 1 with `value` set, or 0.
    static int GetItem(const INI_FILE* file, const QString& composite, const QString& key, QString& value,
                       int occurrence);

    // The same two look-ups on Latin-1 text, as the reader makes them. FindItem answers the entry
    // of the item, or null.
    static int FindSection(const INI_FILE* file, QByteArrayView name, QByteArrayView anchor, QByteArray& composite);
    static const CIniFileJobEntries::Slot* FindItem(const INI_FILE* file, QByteArrayView composite,
                                                    QByteArrayView key, int occurrence);
};
