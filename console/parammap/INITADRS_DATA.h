#pragma once

#include <QByteArray>

#include <cstdint>

// One target of an init-address table: target byte j = OR[j] | (changed address[j] & AND[j]).
struct INITADRS_DATA {
    int16_t midiType = 0;
    QByteArray orBytes;  // address length of the type
    QByteArray andBytes;
};
