/*
 * Lists no ports in either direction and refuses every send.
 */
#include "CNoMIDIBackend.h"

QVector<IMIDIBackend::Port> CNoMIDIBackend::ports(bool) const
{
    return {};
}

bool CNoMIDIBackend::send(uint32_t, const QByteArray&)
{
    return false;
}
