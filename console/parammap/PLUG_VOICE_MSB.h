#pragma once

#include "PLUG_VOICE_LSB.h"

#include <cstdint>
#include <vector>

// The banks of one bank MSB of a board.
struct PLUG_VOICE_MSB {
    int32_t msb = 0;
    std::vector<PLUG_VOICE_LSB> lsbs;
};
