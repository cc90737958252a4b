#pragma once

#include "IMIDIBackend.h"
#include "MPInterfaces.h"

#include <QByteArray>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

// The host's asynchronous MIDI output: MPSendEvents checks the events, turns each into its MIDI
// message and queues it; a thread of the output's own hands the messages to the backend in order.
// The bytes of a system-exclusive event are copied before MPSendEvents returns, so the sender's
// buffer is free again at once. Counted: a new output has one reference, the last Release delivers
// what is queued and deletes it.
class CMPAsyncOutput : public IMPAsyncOutput {
public:
    explicit CMPAsyncOutput(std::shared_ptr<IMIDIBackend> backend);

    // The output is handed over directly, never asked for: every query answers 0x80000004.
    int32_t QueryInterface(CFUUIDBytes interfaceId, void** out) override;
    uint32_t AddRef() override;
    uint32_t Release() override;

    // 0 when every event was queued. When one event names a port the backend does not list as an
    // output (a port that vanished), a kind the host does not know, a channel past 15 or a
    // system-exclusive event without bytes, nothing is queued and the answer is 0x80000008.
    int32_t MPSendEvents(const tagMPEVENT* events, uint32_t count) override;

    // Waits until every message queued so far has been handed to the backend.
    void flush();

    // The MIDI message of one event; false when the event is not one the host sends.
    static bool messageOf(const tagMPEVENT& event, QByteArray* message);

protected:
    virtual ~CMPAsyncOutput();

private:
    struct Message {
        uint32_t port;
        QByteArray bytes;
    };
    void deliver();

    std::atomic<uint32_t> m_cRef{1};
    std::shared_ptr<IMIDIBackend> m_backend;
    std::mutex m_lock;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<Message> m_queue;
    bool m_delivering = false;
    bool m_stopping = false;
    std::thread m_thread;
};
