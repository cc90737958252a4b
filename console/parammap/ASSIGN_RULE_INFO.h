#pragma once

#include <cstdint>

// One (position, kind) pair of an assign rule.
struct ASSIGN_RULE_INFO {
    int32_t position = 0;
    int32_t kind = 0;
};
