#pragma once

#include "INITDATAITEM.h"

#include <QList>

#include <cstdint>

struct INITDATA {
    int32_t send = 0; // non-zero: send the new values
    QList<INITDATAITEM> items;
};
