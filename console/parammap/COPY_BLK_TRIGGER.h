#pragma once

#include "COPY_BLK_ADRS.h"

#include <QList>

#include <cstdint>

// One trigger value with the blocks it copies.
struct COPY_BLK_TRIGGER {
    int32_t trigger = 0;
    QList<COPY_BLK_ADRS> blocks;
};
