#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

// Buffer utilities of the definition readers: allocation that reports failure as 0 instead of
// throwing, hexadecimal text to bytes and bytes to text.
class CMem {
public:
    static int NewByte(uint8_t** buffer, int length);
    static int NewChar(char** buffer, int length);
    static int NewBytePtr(uint8_t*** buffer, int count);
    static void DeleteByte(uint8_t* buffer);
    static void DeleteByte(char* buffer);
    static void DeleteByte(uint8_t** buffer);

    // Fills `length` bytes from two hexadecimal digits each, most significant first ("F01234").
    // Digits missing at the end of the text give 0 bytes.
    static void SetByte(const char* text, uint8_t* buffer, int length);
    static int NewSetByte(const char* text, uint8_t** buffer, int length);
    // The same into a new byte string of `length` bytes.
    static QByteArray HexToBytes(const char* text, int length);
    static QByteArray HexToBytes(const QByteArray& text, int length) { return HexToBytes(text.constData(), length); }
    // True when the text begins with 2 x length hexadecimal digits, so that every byte is read.
    static bool IsHexText(const char* text, int length);
    // An address token of exactly the digits `length` bytes need, as bytes; false (and `address`
    // untouched) when the token has fewer.
    static bool ToAddress(const QByteArray& token, int length, QByteArray& address);

    // Copies at most length - 1 characters and always terminates.
    static void SetChar(const char* text, char* buffer, int length);
    static int NewSetChar(const char* text, char** buffer, int length);

    // "F00A" or, spaced, "F0 0A " (a blank after every byte, the last included).
    static QString GetByteToStr(const uint8_t* bytes, int count, bool spaced);
};
