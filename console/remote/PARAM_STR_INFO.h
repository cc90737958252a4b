#pragma once

#include <QByteArray>

#include <cstdint>

// A field of a window form bound to one parameter.
struct PARAM_STR_INFO {
    int knob = 0;
    int toggle = 0;
    int cell = 0;
    int width = 0; // in cells
    int16_t midiType = 0;
    QByteArray address;
    int special = 0;   // high 16 bits special-function code, low 16 bits its argument
    int bitMask = -1;  // index into the bit masks, -1 none
    int dispStyle = -1; // index into the display styles, -1 none
    int fixedTextFlag = 0;
    QByteArray fixedText; // empty: none
};
