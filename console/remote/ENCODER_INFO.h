#pragma once

#include <cstdint>

// One rotary encoder and the steps its messages brought since they were last applied.
struct ENCODER_INFO {
    int index = 0;
    uint8_t id = 0; // compared with the low four bits of the controller number
    int steps = 0;  // positive clockwise
};
