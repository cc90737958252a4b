#pragma once

#include <cstdint>
#include <vector>

// One assign data table: entry i is the MIDI form of data value i.
struct AS_DATA {
    int16_t count = 0;            // number of entries
    uint8_t entrySize = 0;        // bytes per entry
    std::vector<uint8_t> entries; // count x entrySize bytes
};
