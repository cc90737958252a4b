#pragma once

#include <CoreFoundation.h>

#include <QUuid>

#include <cstdint>

// A 16-byte class or interface identifier built from its fields. The bytes are those of QUuid and
// of CFUUIDBytes: the first field and the two short fields big-endian, then the eight bytes.
class Z_GUID {
public:
    Z_GUID() = default;
    Z_GUID(unsigned data1, unsigned short data2, unsigned short data3, unsigned char b0, unsigned char b1,
           unsigned char b2, unsigned char b3, unsigned char b4, unsigned char b5, unsigned char b6,
           unsigned char b7)
        : m_bytes{{uint8_t(data1 >> 24), uint8_t(data1 >> 16), uint8_t(data1 >> 8), uint8_t(data1),
                   uint8_t(data2 >> 8), uint8_t(data2), uint8_t(data3 >> 8), uint8_t(data3), b0, b1, b2, b3, b4, b5,
                   b6, b7}}
    {
    }
    explicit Z_GUID(const CFUUIDBytes& bytes)
        : m_bytes(bytes)
    {
    }
    explicit Z_GUID(const QUuid& uuid);

    CFUUIDBytes bytes() const { return m_bytes; }
    QUuid toQUuid() const;

    friend bool operator==(const Z_GUID& a, const Z_GUID& b);
    friend bool operator!=(const Z_GUID& a, const Z_GUID& b) { return !(a == b); }

private:
    CFUUIDBytes m_bytes{};
};
