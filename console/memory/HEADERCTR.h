#pragma once

#include <QByteArray>

#include <cstdint>

// One recognised bulk header or footer form.
struct HEADERCTR {
    uint8_t numberPos = 0; // address byte that carries the voice number
    uint8_t headerNo = 0;  // the dump this form announces
    QByteArray address;    // exact bytes where low and high are equal
    QByteArray low;
    QByteArray high;
    int32_t midiType = 0;
};
