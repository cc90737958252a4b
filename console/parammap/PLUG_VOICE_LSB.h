#pragma once

#include <QString>

#include <array>
#include <cstdint>

// The voices of one bank LSB of a board: one name per program.
struct PLUG_VOICE_LSB {
    int32_t lsb = 0;
    std::array<QString, 128> names;
};
