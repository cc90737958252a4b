#pragma once

#include "CMPEventQueue.h"
#include "CSysExAssembler.h"
#include "IMIDIBackend.h"
#include "MPInterfaces.h"

#include <QString>
#include <QVector>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class CMPHost;

// The host's MIDI thread. Every backend hands what arrives to its input queue (as the backend's
// input listener); the thread takes it in order:
// - input: the port's bytes become whole messages (CSysExAssembler), the messages records, and the
//   records of one piece one event queue that the client's event filter gets through MPOnEvents
//   with bit 0x40 of the status word set. Input of a port the host no longer lists is dropped.
// - ports changed: the host reads the backend's lists anew, writes one line per vanished port to
//   its log, forgets what such an input port had open, and sends the ports-changed message to
//   every advised sink.
// Nothing is delivered on the caller's stack: a backend that reports input from inside its send
// (the loopback) only queues it. The queue has a leaf lock of its own.
class CMPMidiInput : public IMIDIInputListener {
public:
    // Listens to the backend and keeps a reference to the host (for its sinks).
    CMPMidiInput(std::shared_ptr<IMIDIBackend> backend, CMPHost* host);
    // Stops listening, ends the thread (what is queued is dropped) and gives the filter back.
    ~CMPMidiInput() override;

    CMPMidiInput(const CMPMidiInput&) = delete;
    CMPMidiInput& operator=(const CMPMidiInput&) = delete;

    // The client whose event filter gets the input (asked of its IUnknown and kept with a
    // reference); null detaches. Waits until a delivery in progress has ended, so it must not be
    // called by a thread that holds a lock the filter takes. False when the client has no filter.
    bool attach(IUnknown* client);

    // Sees every record the filter fetches (for a host's log); set before input arrives.
    void setFetchObserver(CMPEventQueue::FetchObserver observer);
    // Where the host's log lines go; standard error unless set.
    void setLog(std::function<void(const QString&)> log);

    void midiInput(uint32_t number, const QByteArray& bytes) override;
    // Also what the host's "rescan ports" does.
    void portsChanged() override;

    // Waits until everything queued so far has been handled.
    void flush();

private:
    struct Item {
        bool portsChanged = false;
        uint32_t port = 0;
        QByteArray bytes;
    };

    void run();
    void handleInput(uint32_t port, const QByteArray& bytes);
    void handlePortsChanged();

    std::shared_ptr<IMIDIBackend> m_backend;
    CMPHost* m_pHost;
    CSysExAssembler m_assembler;
    // The lists as the thread last read them: input, output. Only the thread touches them.
    QVector<IMIDIBackend::Port> m_known[2];

    std::mutex m_queueLock;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<Item> m_queue;
    bool m_busy = false;
    bool m_stopping = false;

    // Held for each delivery, so attach waits for the one in progress.
    std::mutex m_deliveryLock;
    IMPEventFilter* m_pFilter = nullptr;
    CMPEventQueue::FetchObserver m_fetchObserver;
    std::function<void(const QString&)> m_log;

    std::thread m_thread;
};
