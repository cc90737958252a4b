#pragma once

#include <QMap>
#include <QString>

#include <cstdint>

// One display text table (style number 100 + its index, or 500 + its index on a plug-in board):
// value keys as upper-case hexadecimal text mapped to the texts shown for them.
struct DSOBJ {
    QString name;
    uint8_t keyWidth = 0; // value bytes that form the key, counted from the last; 0 = all
    QMap<QString, QString> entries;
};
