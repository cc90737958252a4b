#pragma once

#include "CIniFileJobEntries.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// The syntax of a definition file: lines, section headers, items, and the names under which
// repeated sections and repeated keys are kept.
class CIniFileJobParser {
public:
    // Reads the file at `path` (no line-end translation) into `entries`; false when it cannot be
    // opened.
    static bool ReadFile(CIniFileJobEntries& entries, const QString& path);

    // Fills `entries` from the text of a definition file. With `readToEnd` false, a read failed
    // after `text`, so a last line that the line reader would still have been reading is dropped.
    static void Parse(CIniFileJobEntries& entries, QByteArrayView text, bool readToEnd = true);

    // The composite name of the n-th repeat of section `name` (brackets included): the name
    // itself for n = 0, otherwise "[n]" + name.
    static QByteArray SectionName(int n, QByteArrayView name);
};
