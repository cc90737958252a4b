#pragma once

#include "CIniFileJob.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

// How both library-file forms read their layout from a definition file: the first field of a
// layout item and the texts of [libraryfile_Com] they share.
namespace LibraryFileFields {

inline QByteArray key(int n)
{
    return QByteArray::number(n);
}

// The first field of the layout item `name`; false when the item is missing.
inline bool readText(CIniFileJob& ini, const QByteArray& name, QByteArray& out)
{
    QByteArray value;
    if (!ini.GetItem(name, value))
        return false;
    out = ini.FirstToken(value);
    return true;
}

inline bool readNumber(CIniFileJob& ini, const QByteArray& name, int32_t& out)
{
    QByteArray value;
    if (!ini.GetItem(name, value))
        return false;
    out = CIniFileJob::DecimalOf(ini.FirstToken(value));
    return true;
}

// The texts of [libraryfile_Com] that both forms read first: extension and the two file filters.
// False when the section or one of them is missing.
inline bool readCommonTexts(CIniFileJob& ini, QString& extension, QString& filterW, QString& filterR)
{
    QByteArray text;
    if (!ini.GetSection("libraryfile_Com") || !readText(ini, "file_extension", text))
        return false;
    extension = QString::fromLatin1(text);
    if (!readText(ini, "file_filter_w", text))
        return false;
    filterW = QString::fromLatin1(text);
    if (!readText(ini, "file_filter_r", text))
        return false;
    filterR = QString::fromLatin1(text);
    return true;
}

} // namespace LibraryFileFields
