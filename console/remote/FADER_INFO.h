#pragma once

#include <cstdint>

// One motor fader: strips 0 to 7, then the master.
struct FADER_INFO {
    int index = 0;
    uint8_t status = 0; // pitch-bend status byte, 0xE0 + the fader's channel
};
