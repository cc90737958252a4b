/*
 * A named request category that groups the entries a bulk request sends.
 */
#pragma once

#include "BULKREQADRS.h"

#include <QList>
#include <QString>

#include <cstdint>

// One request category.
struct BULKREQ {
    QString name;
    int16_t count = 0;
    QList<BULKREQADRS> entries;
};
