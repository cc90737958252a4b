#pragma once

#include "CMIDIWire.h"
#include "IMIDIBackend.h"
#include "IMIDIClock.h"
#include "MPInterfaces.h"

#include <QByteArray>
#include <QVector>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

// The host's asynchronous MIDI output: MPSendEvents checks the events, turns each into its MIDI
// message and queues it; a thread of the output's own hands the messages to the backend, in order
// for each port. The bytes of a system-exclusive event are copied before MPSendEvents returns, so
// the sender's buffer is free again at once.
// - Cables: when the backend's ports have cables (IMIDIBackend::wireClock), each port is paced to
//   its own (CMIDIWire): a message waits in the host until its cable has room, while the other
//   ports go on. Ports without a cable take every message at once.
// - IMPOutputPacing, asked of the output, tells a client how long a message would wait and how
//   many messages the MIDI system refused; a refused message is counted per port and reported to
//   the refusal listener.
// Counted: a new output has one reference, the last Release delivers what is queued (at the
// cables' pace) and deletes it.
class CMPAsyncOutput : public IMPAsyncOutput, public IMPOutputPacing {
public:
    explicit CMPAsyncOutput(std::shared_ptr<IMIDIBackend> backend);

    // Answers IMPOutputPacing; the output itself is handed over directly, never asked for.
    int32_t QueryInterface(CFUUIDBytes interfaceId, void** out) override;
    uint32_t AddRef() override;
    uint32_t Release() override;

    // 0 when every event was queued. When one event names a port the backend does not list as an
    // output (a port that vanished), a kind the host does not know, a channel past 15, a
    // system-exclusive event without bytes, or one whose message (F0 included) is longer than a
    // cabled port's buffer (CMIDIWire::kBuffer), nothing is queued and the answer is 0x80000008.
    int32_t MPSendEvents(const tagMPEVENT* events, uint32_t count) override;

    // 0x80000003 without somewhere to answer.
    int32_t MPSendDelay(uint32_t port, uint32_t length, int64_t* micros) override;
    int32_t MPRefusedCount(uint32_t port, uint32_t* count) override;
    int32_t MPNewTally(uint64_t* tally) override;
    // MPSendEvents is this on no tally.
    int32_t MPSendTallied(const tagMPEVENT* events, uint32_t count, uint64_t tally) override;
    int32_t MPTakeTally(uint64_t tally, uint32_t* count) override;

    // The name the backend listed `port` under when it was last sent to, so that a port that has
    // vanished since can still be named as the user knew it; empty for a port never sent to.
    QString portName(uint32_t port) const;

    // Waits until every message queued so far has been handed to the backend, and every refusal
    // among them told to the refusal listener.
    void flush();
    // Waits until no message in the host may leave at the clock's present time: each is handed or
    // waits for its cable. For whoever steps the clock by hand.
    void settle();

    // Bytes not yet at the far end of their cables: those waiting in the host and those the
    // system holds ahead of a cable.
    int64_t pendingBytes() const;
    // What was dropped of one port.
    struct Dropped {
        uint32_t port = 0;
        int messages = 0;
        int64_t bytes = 0;
    };
    // Drops every message still waiting in the host, port by port in the order of port numbers.
    QVector<Dropped> drop();

    // Called on the output's thread, outside its lock, for each message the system refused, with
    // its port. Once the listener is replaced (by null, say), the one before never runs again.
    void setRefusalListener(std::function<void(uint32_t port)> listener);

    // The MIDI message of one event; false when the event is not one the host sends.
    static bool messageOf(const tagMPEVENT& event, QByteArray* message);

protected:
    virtual ~CMPAsyncOutput();

private:
    struct Message {
        uint32_t port;
        QByteArray bytes;
        // The sender's tally, 0 for none.
        uint64_t tally = 0;
    };
    struct PortState {
        CMIDIWire wire;
        int64_t queuedBytes = 0;
        uint32_t refused = 0;
        QString name;
    };
    void deliver();
    // The first message that may leave now, each port's messages in their order; `end` with the
    // time the earliest one may leave in `readyAt` otherwise. Under m_lock.
    std::deque<Message>::iterator nextReady(int64_t now, int64_t* readyAt);

    std::atomic<uint32_t> m_cRef{1};
    std::shared_ptr<IMIDIBackend> m_backend;
    // Null when the ports have no cables.
    std::shared_ptr<IMIDIClock> m_clock;
    mutable std::mutex m_lock;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<Message> m_queue;
    std::map<uint32_t, PortState> m_ports;
    // Refusals per tally, from MPNewTally until MPTakeTally.
    std::map<uint64_t, uint32_t> m_tallies;
    uint64_t m_lastTally = 0;
    // The port of the message being handed to the backend, 0 when none is.
    uint32_t m_delivering = 0;
    bool m_stopping = false;
    std::function<void(uint32_t)> m_refusalListener;
    // The output's thread is calling the refusal listener.
    bool m_inListener = false;
    std::thread m_thread;
};
