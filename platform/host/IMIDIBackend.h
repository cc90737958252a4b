#pragma once

#include <QByteArray>
#include <QString>
#include <QUuid>
#include <QVector>

#include <cstdint>
#include <memory>
#include <mutex>

class IMIDIClock;

// Where a backend hands what arrives: the host's input queue. Both operations only queue and return
// at once (they take a leaf lock of the queue's own), so a backend may call them from any thread,
// also from inside its own send.
class IMIDIInputListener {
public:
    virtual ~IMIDIInputListener() = default;
    // Bytes that arrived on input port `number`: a whole message, several, or a piece of one.
    virtual void midiInput(uint32_t number, const QByteArray& bytes) = 0;
    // The backend's port lists changed (a port came, went or was renamed).
    virtual void portsChanged() = 0;
};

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

    // A client starts using a listed port (output true: an output port). A backend that must open
    // a port before it carries messages opens it here, named after the first user's suffix (null
    // when it gave none); acquisitions are counted, so every successful acquire is matched by one
    // release. False when the port could not be opened. Backends whose ports are always open
    // accept every acquire.
    virtual bool acquire(bool /*output*/, const QUuid& /*port*/, const QString& /*suffix*/) { return true; }
    virtual void release(bool /*output*/, const QUuid& /*port*/) {}
    // Reads the system's port lists at once instead of waiting for the backend's own look, without
    // reporting: the caller reads the lists next. Backends that always know their lists do nothing.
    virtual void rescan() {}
    // The clock of the cables behind the output ports, when they have any: the host's output then
    // paces every port to its cable (CMIDIWire). Null for ports that take any number of bytes at
    // once (inside the process, or an instrument simulated in it).
    virtual std::shared_ptr<IMIDIClock> wireClock() const { return nullptr; }

    // The host's input queue, or null to stop handing input over. Once this returns with null, no
    // call of the earlier listener is running or follows.
    void setInputListener(IMIDIInputListener* listener)
    {
        std::lock_guard<std::mutex> lock(m_listenerLock);
        m_pListener = listener;
    }

protected:
    void reportInput(uint32_t number, const QByteArray& bytes)
    {
        std::lock_guard<std::mutex> lock(m_listenerLock);
        if (m_pListener)
            m_pListener->midiInput(number, bytes);
    }
    void reportPortsChanged()
    {
        std::lock_guard<std::mutex> lock(m_listenerLock);
        if (m_pListener)
            m_pListener->portsChanged();
    }

private:
    std::mutex m_listenerLock;
    IMIDIInputListener* m_pListener = nullptr;
};
