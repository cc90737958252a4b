/*
 * One select list: a wait time and its voice-selecting parameter changes.
 */
#pragma once

#include "EDITBUFFSEL_DATA.h"

#include <QList>

#include <cstdint>

// One select list.
struct EDITBUFFSEL {
    int32_t waitTime = 0;
    QList<EDITBUFFSEL_DATA> entries;
};
