#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

// The new description of one dependent parameter.
struct INITDATAITEM {
    uint8_t count = 0; // bytes of minimum, maximum and data
    int16_t assignStyle = 0;
    int16_t dispStyle = 0;
    QString name;
    QByteArray minimum;
    QByteArray maximum;
    QByteArray data; // a first byte 0xFF keeps the current value
};
