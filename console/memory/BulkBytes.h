#pragma once

#include <QByteArray>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

// Byte helpers that the bulk engine's definition, sending and receiving share.
namespace BulkBytes {

// Room for the longest address a request or dump carries.
constexpr int kAddressRoom = 128;

// Byte k of a definition's byte string; 0 past its end.
inline uint8_t byteAt(const QByteArray& bytes, int k)
{
    return k >= 0 && k < bytes.size() ? uint8_t(bytes.at(k)) : 0;
}

// A zero-padded copy of `length` bytes, at least `minimum` long, so that a template whose address
// is longer than the definition's never reads past it. Null when memory runs out.
inline std::unique_ptr<uint8_t[]> addressCopy(const uint8_t* address, int length, int minimum)
{
    const int size = std::max({length, minimum, 1});
    std::unique_ptr<uint8_t[]> copy(new (std::nothrow) uint8_t[size_t(size)]);
    if (!copy)
        return nullptr;
    std::memset(copy.get(), 0, size_t(size));
    if (address && length > 0)
        std::memcpy(copy.get(), address, size_t(length));
    return copy;
}

inline std::unique_ptr<uint8_t[]> addressCopy(const QByteArray& address, int minimum)
{
    return addressCopy(reinterpret_cast<const uint8_t*>(address.constData()), int(address.size()), minimum);
}

} // namespace BulkBytes
