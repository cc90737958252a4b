#pragma once

#include <cstdint>

// The surface's picture of one part.
struct PART_INFO {
    uint8_t solo = 0;   // 127 solo on, 0 off
    uint8_t mute = 127; // 127 sounding, 0 muted
    int fader = 400;    // 10-bit position
    int moved = 0;      // the surface moved the fader and the move is not yet applied
};
