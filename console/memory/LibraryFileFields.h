#pragma once

#include "CIniFileJob.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

// Helpers that both library-file forms share: the first field of a layout item, and the
// big-endian 32-bit lengths of their images and streams.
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

inline void putLength(uint8_t* bytes, uint32_t length)
{
    bytes[0] = uint8_t(length >> 24);
    bytes[1] = uint8_t(length >> 16);
    bytes[2] = uint8_t(length >> 8);
    bytes[3] = uint8_t(length);
}

inline uint32_t getLength(const uint8_t* bytes)
{
    return (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[2]) << 8) | uint32_t(bytes[3]);
}

} // namespace LibraryFileFields
