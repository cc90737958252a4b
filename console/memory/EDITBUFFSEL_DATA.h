#pragma once

#include <QByteArray>

#include <cstdint>

// One parameter change that selects a voice.
struct EDITBUFFSEL_DATA {
    int16_t value = -1;
    int16_t midiType = 0;
    QByteArray address;
    uint8_t dataLength = 0;
    QByteArray data;
};
