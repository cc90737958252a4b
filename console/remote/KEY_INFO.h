#pragma once

#include <cstdint>

// One key of the surface, in key-list order: its note number and what was last received from it
// and last sent to its LED.
struct KEY_INFO {
    int index = 0;
    uint8_t note = 0;
    uint8_t keyValue = 0; // 127 after a press, the release value after a release
    uint8_t ledValue = 0; // 127 lit, 0 dark
};
