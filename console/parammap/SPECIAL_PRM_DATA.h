#pragma once

#include "PRM_ADDRESS.h"

#include <QList>

#include <cstdint>

// One rule: a pair of parameters per part. Entry k of both lists belongs to part k.
struct SPECIAL_PRM_DATA {
    int32_t funcType = 0;
    QList<PRM_ADDRESS> listA;
    QList<PRM_ADDRESS> listB;
};
