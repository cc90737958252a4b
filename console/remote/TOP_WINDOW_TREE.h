#pragma once

#include "windowTreeStruct.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

// One top-level tree of the LCD pages.
struct TOP_WINDOW_TREE {
    std::unique_ptr<std::vector<windowTreeStruct>> subTree; // empty when the section is a window
    int windowFormat = 0;
    int selectedChannel = 0;
    int strip = -1; // -1 any strip, 8 the master strip
    int bank = -1;  // -1 any bank
    int window = -1;
    QString name;
    int8_t display = 0; // first argument of openGuiWindow
};
