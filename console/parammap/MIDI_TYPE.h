#pragma once

#include <cstdint>

// One MIDI type: the indices of its four templates.
struct MIDI_TYPE {
    enum { ParamChange = 0, ParamRequest = 1, BulkRequest = 2, BulkDump = 3 };
    int8_t format[4] = {0, 0, 0, 0};
};
