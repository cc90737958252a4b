#pragma once

#include <QByteArray>

#include <cstdint>

// Four addresses (the address length of MIDI type 0) and a number. A record whose item was
// absent keeps empty addresses.
struct COPY_BLKADRINFO {
    QByteArray address[4];
    int32_t number = 0;
};
