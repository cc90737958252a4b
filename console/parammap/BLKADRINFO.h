#pragma once

#include <cstdint>

// One address range of a block. Every address array has the address length of the block's type;
// a range whose info line was absent keeps null arrays and holds no address.
struct BLKADRINFO {
    uint8_t* first = nullptr;      // per byte the lowest value; also the origin of repeat numbers
    uint8_t* last = nullptr;       // per byte the highest value
    uint8_t* repeatLow = nullptr;  // per byte the first value of the repeat dimension
    uint8_t* repeatHigh = nullptr; // per byte the last one; low != high marks a repeating byte
    uint8_t stride = 0;            // image distance between two consecutive repeats
};
