#pragma once

#include <IMIDIClock.h>
#include <IMIDISequencer.h>

#include <QByteArray>
#include <QHash>
#include <QStringList>
#include <QVector>

#include <algorithm>
#include <memory>
#include <mutex>

// A MIDI system whose output ports behave as the kernel's sequencer-to-port path does for a DIN
// interface: each port's buffer holds 4,096 bytes and drains at the cable's 3,125 bytes a second
// on the given clock; a message that does not fit is dropped whole and the sender is told nothing
// (its send still answers true). A message larger than the buffer passes only into an empty one,
// as the kernel takes a long system-exclusive message in pieces. The test reads what arrived at
// the far end of each cable and when, what was dropped, and the fullest each buffer was.
class KernelPortSequencer : public IMIDISequencer {
public:
    static constexpr int64_t kBuffer = 4096;
    static constexpr int64_t kBytesPerSecond = 3125;

    // The buffer in front of one cable, modelled on its own terms: what it holds drains at the
    // cable's rate.
    struct Cable {
        int64_t busyUntil = 0;
        int64_t held(int64_t now) const
        {
            const int64_t ahead = busyUntil - now;
            return ahead <= 0 ? 0 : (ahead * kBytesPerSecond + 999999) / 1000000;
        }
        void take(int64_t bytes, int64_t now) { busyUntil = std::max(busyUntil, now) + bytes * 1000000 / kBytesPerSecond; }
    };

    struct Arrival {
        QByteArray message;
        // When the cable had carried its last byte.
        int64_t at = 0;
        // What the buffer held, this message included, just after it was taken.
        int64_t held = 0;
    };
    struct Port {
        Cable cable;
        QVector<Arrival> arrived;
        QVector<QByteArray> dropped;
        int64_t fullest = 0;
        // Every send answers false while this is set (the system refuses it).
        bool refuse = false;
    };
    struct State {
        std::mutex lock;
        QStringList outputs;
        QStringList inputs;
        QHash<QString, Port> ports; // by listed text
    };

    KernelPortSequencer(std::shared_ptr<State> state, std::shared_ptr<IMIDIClock> clock)
        : m_state(std::move(state))
        , m_clock(std::move(clock))
    {
    }

    QString clientName() const override { return QStringLiteral("vorn-host"); }
    bool list(bool output, QStringList* texts) override
    {
        std::lock_guard<std::mutex> lock(m_state->lock);
        *texts = output ? m_state->outputs : m_state->inputs;
        return true;
    }
    std::unique_ptr<Connection> open(bool output, unsigned index, const QString& text, const QString&,
                                     InputHandler) override
    {
        std::lock_guard<std::mutex> lock(m_state->lock);
        const QStringList& listing = output ? m_state->outputs : m_state->inputs;
        if (int(index) >= listing.size() || listing.at(int(index)) != text)
            return nullptr;
        return std::make_unique<PortConnection>(m_state, m_clock, output ? text : QString());
    }

    // The bytes that reached the far end of the port's cable, in order.
    static QByteArray received(const Port& port)
    {
        QByteArray bytes;
        for (const Arrival& arrival : port.arrived)
            bytes += arrival.message;
        return bytes;
    }

private:
    class PortConnection : public Connection {
    public:
        PortConnection(std::shared_ptr<State> state, std::shared_ptr<IMIDIClock> clock, QString text)
            : m_state(std::move(state))
            , m_clock(std::move(clock))
            , m_text(std::move(text))
        {
        }
        bool send(const QByteArray& message) override
        {
            if (m_text.isEmpty())
                return false;
            std::lock_guard<std::mutex> lock(m_state->lock);
            Port& port = m_state->ports[m_text];
            if (port.refuse)
                return false;
            const int64_t now = m_clock->now();
            const int64_t held = port.cable.held(now);
            if (held + message.size() > kBuffer && held > 0) {
                port.dropped.append(message);
                return true;
            }
            port.cable.take(message.size(), now);
            const int64_t after = held + message.size();
            port.fullest = std::max(port.fullest, after);
            port.arrived.append({message, port.cable.busyUntil, after});
            return true;
        }

    private:
        std::shared_ptr<State> m_state;
        std::shared_ptr<IMIDIClock> m_clock;
        QString m_text;
    };

    std::shared_ptr<State> m_state;
    std::shared_ptr<IMIDIClock> m_clock;
};
