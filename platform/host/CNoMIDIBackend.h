#pragma once

#include "IMIDIBackend.h"

// The backend of a host without MIDI: no ports, and nothing can be sent.
class CNoMIDIBackend : public IMIDIBackend {
public:
    QVector<Port> ports(bool output) const override;
    bool send(uint32_t number, const QByteArray& message) override;
};
