#pragma once

#include "CStrArray.h"

#include <QList>

#include <cstdint>

// One parameter of a block. Minimum and maximum hold size bytes per repeat of the parameter's
// range; names and styles one entry per repeat, because an initialisation link can change them
// for a single repeat.
struct BLKPRM {
    uint8_t* address = nullptr; // base address: the address of the first repeat
    uint8_t rangeIndex = 0;     // the BLKADRINFO the parameter repeats over
    int16_t offset = 0;         // image position of the first repeat's value
    uint8_t size = 0;           // value size in bytes
    int16_t link = -1;          // initialisation-link entry, -1 none
    uint8_t* minimum = nullptr;
    uint8_t* maximum = nullptr;
    CStrArray names;
    QList<int16_t> assignStyles;
    QList<int16_t> dispStyles;
};
