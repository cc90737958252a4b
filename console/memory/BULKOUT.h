#pragma once

#include <QList>
#include <QString>

#include <cstdint>

// One bulk-out category: indexes into the bulk-out items.
struct BULKOUT {
    QString name;
    int16_t itemCount = 0;
    QList<uint8_t> items;
};
