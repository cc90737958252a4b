#pragma once

#include <QByteArray>

#include <cstdint>

// One parameter named by MIDI type and address, as the copy lists and the special-parameter
// rules hold it.
struct PRM_ADDRESS {
    int16_t value = 0; // the tables leave it 0
    int16_t midiType = 0;
    QByteArray address;
};
