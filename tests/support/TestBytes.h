#pragma once

#include <QByteArray>

#include <cstdint>
#include <initializer_list>
#include <iterator>

// Byte strings for comparisons: gtest prints a QByteArray's bytes when they differ.
inline QByteArray bytesOf(const uint8_t* bytes, int count)
{
    return QByteArray(reinterpret_cast<const char*>(bytes), count);
}

inline QByteArray bytesOf(std::initializer_list<uint8_t> bytes)
{
    return QByteArray(reinterpret_cast<const char*>(std::data(bytes)), qsizetype(bytes.size()));
}
