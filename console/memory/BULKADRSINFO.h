#pragma once

#include <QByteArray>

#include <cstdint>

// One address range of a dump.
struct BULKADRSINFO {
    QByteArray start;
    QByteArray low;
    QByteArray high;
    int16_t midiType = 0;
};
