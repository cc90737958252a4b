#pragma once

#include <QByteArray>

// A bit-mask pattern: the mask bytes and the whole mask read as one number.
struct BIT_MASK {
    QByteArray bytes; // the mask bytes; the count is their size
    int word = 0;
};
