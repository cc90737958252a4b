#pragma once

#include <QByteArray>

#include <cstdint>

// One entry of a request category.
struct BULKREQADRS {
    QByteArray start;
    QByteArray low;
    QByteArray high;
    int16_t midiType = 0;
    int32_t framed = 0; // the reply is a dump framed by a header and a footer
};
