#pragma once

#include <QByteArray>
#include <QHash>
#include <QVector>

#include <cstdint>
#include <mutex>

// Turns the bytes of each input port, as a backend hands them over (whole messages, several at
// once, or pieces), into whole messages: system exclusive from F0 to F7, and channel messages.
// The bulk reception downstream trusts a message to be whole, so everything that framing shows to
// be damaged is dropped here:
// - an F0 while a message is open drops the open one; so does any other status byte but real
//   time, and that status then starts its own message as usual;
// - real-time bytes make no message and are left out of an open one;
// - data bytes with no open message (a stray piece) are dropped; running status is not taken, as
//   it would read a stray system-exclusive piece as a run of channel messages;
// - a message growing past kMaxMessage bytes is dropped whole, with its later pieces up to its F7.
// System common messages are taken apart but make no message. Each port has its own state.
// Thread-safe: a leaf lock of its own.
class CSysExAssembler {
public:
    // Far above any message of the instrument.
    static constexpr int kMaxMessage = 1 << 20;

    // The whole messages that the bytes complete on the port, in order.
    QVector<QByteArray> feed(uint32_t port, const QByteArray& bytes);
    // Forgets what is open on the port (a port that vanished).
    void forget(uint32_t port);
    // Forgets every port.
    void clear();

private:
    struct PortState {
        // The message being assembled; empty when none is open.
        QByteArray message;
        // Data bytes still missing from the open channel or system common message; -1 while a
        // system-exclusive message is open.
        int missing = 0;
        // An over-long system-exclusive message is being skipped up to its end.
        bool skipping = false;
    };

    std::mutex m_lock;
    QHash<uint32_t, PortState> m_ports;
};
