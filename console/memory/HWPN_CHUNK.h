#pragma once

#include <QByteArray>

// One chunk pair of the container: the chunks holding the names and the data of the voices of
// the categories that use the pair.
struct HWPN_CHUNK {
    QByteArray nameId; // four characters
    QByteArray dataId;
};
