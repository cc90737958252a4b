#pragma once

#include "IMIDIBackend.h"

#include <QHash>
#include <QMutex>

// A backend entirely inside the process, so that every test and every CI run has MIDI ports
// without a sound card, ALSA or a kernel module. It starts with two ports per direction,
// "Loopback 1" and "Loopback 2", under fixed identifiers; output 1 is paired with input 1 and
// output 2 with input 2: what is sent on an output comes back on its paired input. Tests change the
// lists (add, remove, rename; each change is reported as ports changed), inject input, and read
// back every message that was sent. A removed port's number is never given out again, so a stale
// number never reaches another port. Input is only handed to the host's queue, never delivered
// inside send, so no receiver runs on a sender's stack.
class CLoopbackMIDIBackend : public IMIDIBackend {
public:
    // The identifiers of the default ports: input 1 and 2, output 1 and 2.
    static const QUuid kInput1;
    static const QUuid kInput2;
    static const QUuid kOutput1;
    static const QUuid kOutput2;

    // One message as it left an output port.
    struct Sent {
        uint32_t port = 0;
        QByteArray message;
    };

    CLoopbackMIDIBackend();

    QVector<Port> ports(bool output) const override;
    bool send(uint32_t number, const QByteArray& message) override;

    // Adds a port at the end of a direction's list and answers its number; 0 (nothing added) when
    // the identifier is null or already listed in that direction.
    uint32_t addPort(bool output, const QUuid& identifier, const QString& name);
    // False when the direction does not list the identifier.
    bool removePort(bool output, const QUuid& identifier);
    bool renamePort(bool output, const QUuid& identifier, const QString& name);
    // What is sent on the output then comes back on the input (a later pairing of the output
    // replaces the earlier one).
    void pair(const QUuid& output, const QUuid& input);

    // Hands bytes (whole messages or a piece) to the host as input of the port; false when the
    // port is not listed as an input.
    bool inject(const QUuid& input, const QByteArray& bytes);
    // The number of a listed port; 0 when the direction does not list it.
    uint32_t numberOf(bool output, const QUuid& identifier) const;

    // Every message sent, in order.
    QVector<Sent> sent() const;
    void clearSent();

private:
    int indexOf(bool output, const QUuid& identifier) const;

    mutable QMutex m_lock;
    QVector<Port> m_ports[2]; // input, output
    uint32_t m_lastNumber[2] = {0, 0};
    QVector<Sent> m_sent;
    // Output identifier -> input identifier.
    QHash<QUuid, QUuid> m_pairs;
};
