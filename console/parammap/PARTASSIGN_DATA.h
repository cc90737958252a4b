#pragma once

#include <QByteArray>

#include <cstdint>

// One message that part mode sends to assign the parts.
struct PARTASSIGN_DATA {
    int16_t rule = -1; // assign-rule number, -1 none
    int16_t midiType = 0;
    QByteArray address;
    uint8_t count = 0;
    QByteArray data;
};
