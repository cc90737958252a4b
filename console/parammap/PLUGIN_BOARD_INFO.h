#pragma once

#include <QString>

#include <cstdint>

// Identity of one plug-in board, as the style readers add it to their tables.
struct PLUGIN_BOARD_INFO {
    QString name;
    uint8_t msb = 0;
    uint8_t lsb = 0;
    uint8_t productNo = 0;
    QString definitionPath;
    QString voiceFile;
};
