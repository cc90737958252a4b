#pragma once

#include <QByteArray>

// A jump of the display to a fixed route when a key is pressed.
struct KEY_ON_JUMP_INFO {
    int mode = -1;     // -1 any, 1 selected-channel mode on, 0 off
    int key = 0;
    int modifier = -1; // key index that must be held, -1 none
    QByteArray route;  // window-tree indices ending in the end mark
};
