#pragma once

#include <cstdint>

// One category of the voice memory (entry k holds category k).
struct HWPN_DATA {
    int32_t pair = 0;        // chunk pair, and the bank block-address list of the category's voices
    int32_t entryOffset = 0; // index of the category's first 32-byte entry in both chunks of the pair
};
