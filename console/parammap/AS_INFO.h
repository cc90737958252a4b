#pragma once

#include <cstdint>

// One table assign style (style number 100 + its index): the limits of the data form and the
// data table that maps data values to MIDI bytes. Plug-in boards keep lists of the same records.
struct AS_INFO {
    int16_t minimum = 0;
    int16_t maximum = 0;
    int16_t dataIndex = 0; // index into the data tables
};
