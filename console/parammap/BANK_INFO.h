#pragma once

#include <QString>

#include <cstdint>

// One bank of the instrument: its bank select bytes, the voice-memory category it stands for and
// the name under which its copy list is found.
struct BANK_INFO {
    uint8_t msb = 0;
    uint8_t lsb = 0;
    int32_t categoryNo = 0;
    QString name;
};
