#pragma once

#include <cstdint>

// One entry of the link list: which init-address table and which data map a link uses.
struct INITLINK {
    int16_t initAdrs = 0;
    int16_t dataMap = 0;
};
