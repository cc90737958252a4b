#pragma once

#include <cstdint>

// One member row of a built-in symbolic-name table. A table is an array of rows ended by a row
// with a null name, high/mid 0xFFFF and 0xFF in every following byte.
struct valentry {
    const char* name;
    uint16_t highMid; // above 255: high byte and mid byte; up to 255: high byte, mid = the part
    uint8_t zero;
    uint8_t low;
    uint8_t size;
    uint8_t pad[3];
};

// A one-byte member row, the only width the built-in tables hold.
constexpr valentry valrow(const char* name, uint16_t highMid, uint8_t low)
{
    return valentry{name, highMid, 0, low, 1, {0, 0, 0}};
}

// The row that ends a table.
constexpr valentry kValEnd{nullptr, 0xFFFF, 0xFF, 0xFF, 0xFF, {0xFF, 0xFF, 0xFF}};
