#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

// One column of a voice-list header: the voice's name, or a value read from the voice and shown
// through a display style.
struct LIBHDRDATA {
    int32_t nameFlag = 0;       // 1: the column shows the stored name
    int16_t addressLength = 0;  // bytes of each address
    int16_t midiType = 0;       // type under which the address is read and converted
    QByteArray address;         // where the value or name lies in the voice
    QByteArray secondAddress;
    int16_t count = 0;          // name length in characters, or number of value bytes
    int16_t displayStyle = 0;
    QString caption;
};
