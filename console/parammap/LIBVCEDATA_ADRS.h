#pragma once

#include <QByteArray>

#include <cstdint>

// One block of a bank's voice.
struct LIBVCEDATA_ADRS {
    QByteArray address; // the MIDI type's address length
    int16_t midiType = 0;
};
