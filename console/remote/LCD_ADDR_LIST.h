#pragma once

#include <cstdint>

// One LCD cell: its character address in either row and how many cells a text written there
// currently spills over.
struct LCD_ADDR_LIST {
    uint8_t upperAddress = 0;
    uint8_t lowerAddress = 0;
    int upperOverField = 0;
    int lowerOverField = 0;
};
