#pragma once

#include <QByteArray>

// A constant text of a window form, written into the upper LCD row.
struct CONST_STR_INFO {
    int bank = -1; // -1 every bank
    int cell = 0;
    QByteArray text; // not terminated; its size is the text length
};
