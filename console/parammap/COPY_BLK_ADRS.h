#pragma once

#include <QByteArray>

#include <cstdint>

// One block of a voice.
struct COPY_BLK_ADRS {
    QByteArray address; // the MIDI type's address length
    int16_t midiType = 0;
};
