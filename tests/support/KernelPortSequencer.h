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
// interface: each port's buffer holds 4,096 bytes and drains at its cable's rate on the given clock,
// a rate of the test's choosing (a real cable may run a little slower than nominal). A message that
// does not fit is dropped whole and the sender is told nothing (its send still answers true); a
// system-exclusive message goes into the buffer in pieces of 32 bytes, and at the first piece that
// does not fit the rest of it is lost: the cable carries the head, without its F7. The test reads
// what arrived at the far end of each cable and when, what was dropped or cut, and the fullest each
// buffer was.
class KernelPortSequencer : public IMIDISequencer {
public:
    static constexpr int64_t kBuffer = 4096;
    // The rate of a cable at exactly 31,250 baud.
    static constexpr int64_t kNominalBytesPerSecond = 3125;
    static constexpr int64_t kSysExPiece = 32;

    // The buffer in front of one cable, modelled on its own terms: what it holds drains at the
    // cable's rate, in thousandths of nominal. Times are kept in 1/speed µs, in which one byte takes
    // a whole 320,000, so a cable of any speed is counted exactly.
    struct Cable {
        static constexpr int64_t kUnitsPerByte = 1000000 * 1000 / kNominalBytesPerSecond;
        int64_t busyUntil = 0;
        // Bytes the buffer holds at `now`, a byte part carried counted whole.
        int64_t held(int64_t now, int64_t speed) const
        {
            const int64_t ahead = busyUntil - now * speed;
            return ahead <= 0 ? 0 : (ahead + kUnitsPerByte - 1) / kUnitsPerByte;
        }
        void take(int64_t bytes, int64_t now, int64_t speed)
        {
            busyUntil = std::max(busyUntil, now * speed) + bytes * kUnitsPerByte;
        }
        // When the cable will have carried all it holds, µs rounded up.
        int64_t idleAt(int64_t speed) const { return (busyUntil + speed - 1) / speed; }
    };

    struct Arrival {
        // What the cable carried: the message, or the head of a cut one.
        QByteArray message;
        // When the cable had carried its last byte.
        int64_t at = 0;
        // What the buffer held, this message included, just after it was taken.
        int64_t held = 0;
    };
    struct Port {
        Cable cable;
        QVector<Arrival> arrived;
        // Messages none of which reached the cable, and messages of which only the head did.
        QVector<QByteArray> dropped;
        QVector<QByteArray> cut;
        int64_t fullest = 0;
        // Every send answers false while this is set (the system refuses it).
        bool refuse = false;
    };
    struct State {
        std::mutex lock;
        QStringList outputs;
        QStringList inputs;
        QHash<QString, Port> ports; // by listed text
        // How fast every cable drains, in thousandths of nominal; set before anything is sent.
        int64_t speed = 1000;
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
            const int64_t speed = m_state->speed;
            const int64_t held = port.cable.held(now, speed);
            int64_t taken = message.size();
            if (!message.startsWith(char(0xF0))) {
                if (held + taken > kBuffer)
                    taken = 0;
            } else {
                taken = 0;
                while (taken < message.size()) {
                    const int64_t piece = std::min<int64_t>(kSysExPiece, message.size() - taken);
                    if (held + taken + piece > kBuffer)
                        break;
                    taken += piece;
                }
            }
            if (taken == 0) {
                port.dropped.append(message);
                return true;
            }
            if (taken < message.size())
                port.cut.append(message);
            port.cable.take(taken, now, speed);
            const int64_t after = held + taken;
            port.fullest = std::max(port.fullest, after);
            port.arrived.append({message.left(int(taken)), port.cable.idleAt(speed), after});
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
