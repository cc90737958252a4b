#pragma once

#include <cstdint>

// One directory entry: the name slots of one category.
struct _DIRCTORY_INFO {
    int16_t category = 0;
    int16_t voiceCount = 0;
    int32_t offset = 0; // of the category's first slot inside the directory area
};
