#pragma once

#include <QString>

#include <cstdint>

// What the model hands out about one repeat of one parameter.
struct PRMINFO {
    uint8_t size = 0;
    int16_t link = -1;
    int16_t assignStyle = 0;
    int16_t dispStyle = 0; // 0xFFFF: the parameter is not shown
    QString name;
    const uint8_t* minimum = nullptr; // the repeat's size bytes
    const uint8_t* maximum = nullptr;
};
