/*
 * Allocates zeroed arrays with nothrow new and reports 1 on success and 0 on failure. Converts
 * hexadecimal text to bytes, two digits per byte, and bytes back to uppercase hexadecimal text.
 */
#include "CMem.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <new>

int CMem::NewByte(uint8_t** buffer, int length)
{
    // A null out-pointer or a negative length returns 0 with *buffer unchanged. Length 0 still
    // allocates an empty array.
    if (!buffer || length < 0)
        return 0;
    *buffer = new (std::nothrow) uint8_t[size_t(length)]();
    return *buffer ? 1 : 0;
}

int CMem::NewChar(char** buffer, int length)
{
    if (!buffer || length < 0)
        return 0;
    *buffer = new (std::nothrow) char[size_t(length)]();
    return *buffer ? 1 : 0;
}

int CMem::NewBytePtr(uint8_t*** buffer, int count)
{
    if (!buffer || count < 0)
        return 0;
    *buffer = new (std::nothrow) uint8_t*[size_t(count)]();
    return *buffer ? 1 : 0;
}

void CMem::DeleteByte(uint8_t* buffer)
{
    delete[] buffer;
}

void CMem::DeleteByte(char* buffer)
{
    delete[] buffer;
}

void CMem::DeleteByte(uint8_t** buffer)
{
    delete[] buffer;
}

void CMem::SetByte(const char* text, uint8_t* buffer, int length)
{
    if (!buffer)
        return;
    const size_t available = text ? std::strlen(text) : 0;
    for (int i = 0; i < length; ++i) {
        // The third char stays zero and terminates the digits for strtoul.
        char digits[3] = {};
        const size_t at = size_t(i) * 2;
        // A lone last digit reads as the low value: "F01" with length 2 gives 0xF0, 0x01. A
        // non-hex digit stops strtoul, so "G1" gives 0.
        for (size_t d = 0; d < 2 && at + d < available; ++d)
            digits[d] = text[at + d];
        buffer[i] = uint8_t(std::strtoul(digits, nullptr, 16) & 0xFF);
    }
}

int CMem::NewSetByte(const char* text, uint8_t** buffer, int length)
{
    if (!NewByte(buffer, length))
        return 0;
    SetByte(text, *buffer, length);
    return 1;
}

QByteArray CMem::HexToBytes(const char* text, int length)
{
    // A negative length yields an empty array.
    QByteArray bytes(length > 0 ? length : 0, '\0');
    SetByte(text, reinterpret_cast<uint8_t*>(bytes.data()), int(bytes.size()));
    return bytes;
}

bool CMem::IsHexText(const char* text, int length)
{
    if (!text || length < 0)
        return false;
    // A terminating zero is not a hex digit, so a string that is too short fails here instead of
    // being read past its end.
    for (int i = 0; i < 2 * length; ++i) {
        if (!std::isxdigit(static_cast<unsigned char>(text[i])))
            return false;
    }
    return true;
}

bool CMem::ToAddress(const QByteArray& token, int length, QByteArray& address)
{
    if (!IsHexText(token.constData(), length))
        return false;
    address = HexToBytes(token, length);
    return true;
}

void CMem::SetChar(const char* text, char* buffer, int length)
{
    if (!buffer || length <= 0)
        return;
    size_t count = text ? std::strlen(text) : 0;
    // One byte is kept for the terminator, so length 1 always stores an empty string.
    if (count > size_t(length - 1))
        count = size_t(length - 1);
    if (count)
        std::memcpy(buffer, text, count);
    buffer[count] = '\0';
}

int CMem::NewSetChar(const char* text, char** buffer, int length)
{
    if (length <= 0 || !NewChar(buffer, length))
        return 0;
    SetChar(text, *buffer, length);
    return 1;
}

QString CMem::GetByteToStr(const uint8_t* bytes, int count, bool spaced)
{
    static const char kDigits[] = "0123456789ABCDEF";
    QString text;
    if (!bytes)
        return text;
    for (int i = 0; i < count; ++i) {
        // The high nibble comes first, so 0x0A becomes "0A".
        text += QLatin1Char(kDigits[bytes[i] >> 4]);
        text += QLatin1Char(kDigits[bytes[i] & 0x0F]);
        if (spaced)
            text += QLatin1Char(' ');
    }
    return text;
}
