#pragma once

#include "PRM_ADDRESS.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The parameters a part takes over from a voice of one kind of bank: pairs of a voice address
// (source) and a part address (destination) for part 0, and the strides that move them to the
// other parts.
struct COPY_PRM_DATA {
    QString name;
    QByteArray sourceStride;
    QByteArray destinationStride;
    QList<PRM_ADDRESS> sources;
    QList<PRM_ADDRESS> destinations;
};
