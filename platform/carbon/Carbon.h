#pragma once

#include <cstdint>

// The few Carbon file-manager types and calls the system uses. On this platform no file keeps a
// Mac file type or creator: the calls keep nothing and answer success.

using OSErr = int16_t;
using OSType = uint32_t;

constexpr OSErr noErr = 0;
constexpr OSErr paramErr = -50;

// A four-character code as Carbon spells it ('F2V_').
constexpr OSType FourCharCode(const char (&code)[5])
{
    return (OSType(uint8_t(code[0])) << 24) | (OSType(uint8_t(code[1])) << 16) | (OSType(uint8_t(code[2])) << 8)
        | OSType(uint8_t(code[3]));
}

struct Point {
    int16_t v = 0;
    int16_t h = 0;
};

// A file record (FSSpec): volume, parent folder and a Pascal string of the file name.
struct FSSpec {
    int16_t vRefNum = 0;
    int32_t parID = 0;
    uint8_t name[64] = {};
};

// The Finder information of a file.
struct FInfo {
    OSType fdType = 0;
    OSType fdCreator = 0;
    uint16_t fdFlags = 0;
    Point fdLocation;
    int16_t fdFldr = 0;
};

OSErr FSpGetFInfo(const FSSpec* spec, FInfo* info);
OSErr FSpSetFInfo(const FSSpec* spec, const FInfo* info);
