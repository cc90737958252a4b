#pragma once

#include <QByteArray>
#include <QString>
#include <QUuid>
#include <QVector>

#include <cstdint>

// The MIDI system behind the host: the ports of each direction and the sending of whole messages.
// The host's port list, port use and asynchronous output all go through one backend, so the host
// works the same whatever the backend is. Every operation may be called from any thread.
class IMIDIBackend {
public:
    struct Port {
        // Non-zero and unique within the direction for the life of the backend.
        uint32_t number = 0;
        // Stable for the port's life: a rename keeps it.
        QUuid identifier;
        QString name;
    };

    virtual ~IMIDIBackend() = default;

    // The ports of one direction (output true), in the backend's order.
    virtual QVector<Port> ports(bool output) const = 0;
    // Sends one whole message on output port `number`; false when there is no such port or the
    // message could not be sent.
    virtual bool send(uint32_t number, const QByteArray& message) = 0;
};
