#pragma once

#include <CLoopbackMIDIBackend.h>
#include <CMPHost.h>
#include <MPInterfaces.h>

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <QVector>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

class CMPAsyncOutput;
class CMPMidiInput;

// A host as the component meets it: the host calls the component from threads of its own, and
// the GUI thread's event loop (the host's) serves what the component posts there.

// Runs the GUI thread's events, and the deletions they schedule, until `condition` holds or
// `timeoutMs` has passed; answers `condition`. It waits for events in between, so whatever makes
// the condition true on another thread must post an event (HostThread does when it finishes).
bool pumpEventsUntil(const std::function<bool()>& condition, int timeoutMs = 10000);

// One call of the host on a plain thread of its own (not a Qt thread), started at once. Needs an
// application object.
class HostThread {
public:
    explicit HostThread(std::function<void()> work);
    // Waits for the work (without serving the GUI thread's events).
    ~HostThread();

    HostThread(const HostThread&) = delete;
    HostThread& operator=(const HostThread&) = delete;

    bool finished() const { return m_finished->load(); }
    // Serves the GUI thread's events until the work has finished; false when `timeoutMs` passed.
    bool waitPumping(int timeoutMs = 10000);
    // Waits for the work while the GUI thread serves nothing, as a stalled host loop would.
    void waitStalled();

private:
    std::shared_ptr<std::atomic<bool>> m_finished;
    std::thread m_thread;
};

// The host's port services, connection point, asynchronous output and MIDI thread over a loopback
// backend, with what a test needs around them: logs of every port-use call, every record handed to
// the output, every advise and unadvise, every notification sent, every input record a client
// fetched and every line the host wrote to its log; and switches that withhold the port list, the
// port use or the connection-point container, refuse acquires or fail sends. The switches and logs
// may be used from any thread. The host objects are counted; whoever took a reference (a component)
// may keep them past the fake host, which gives back only its own.
class FakeHost {
public:
    // One call of the port use, as asked.
    struct PortUseCall {
        uint32_t operation = 0;
        QUuid port;
        // Null when the caller gave no suffix.
        QString suffix;
        QUuid clientClass;
        IUnknown* client = nullptr;
        int32_t clientIndex = 0;
        int32_t answer = 0;
    };
    // One record handed to the output: the record (its system-exclusive pointer cleared), the
    // system-exclusive bytes it pointed to, and the answer.
    struct SentRecord {
        tagMPEVENT event;
        QByteArray sysex;
        int32_t answer = 0;
    };

    // One advise or unadvise at the connection point.
    struct AdviseCall {
        bool advise = true;
        uint32_t cookie = 0;
        int32_t answer = 0;
    };
    // One notification sent to one sink.
    struct Notification {
        IMPNotificationSink* sink = nullptr;
        QUuid message;
    };
    // One input record a client fetched: the record (its pointer cleared) and the bytes it pointed to.
    struct FetchedRecord {
        tagMPEVENT event;
        QByteArray sysex;
    };

    FakeHost();
    ~FakeHost();

    FakeHost(const FakeHost&) = delete;
    FakeHost& operator=(const FakeHost&) = delete;

    IUnknown* unknown() const;
    IMPAsyncOutput* output() const;
    CMPHost& host() const { return *m_host; }
    CLoopbackMIDIBackend& loopback() const { return *m_loopback; }
    // Waits until the output has handed every queued message to the loopback.
    void flush();

    std::atomic<bool>& offerPortList;
    std::atomic<bool>& offerPortUse;
    std::atomic<bool>& refuseAcquire;
    std::atomic<bool>& failSend;
    std::atomic<bool>& offerContainer;

    // The client whose event filter gets the input; null detaches (waits for a delivery running).
    bool attach(IUnknown* client);
    // Waits until the MIDI thread has handled everything the loopback queued so far.
    void flushInput();
    // Sends what the output queued and then handles the input it brought back.
    void flushAll();
    // What the host's "rescan ports" does.
    void rescanPorts();

    QVector<PortUseCall> portUses() const;
    QVector<SentRecord> sentRecords() const;
    QVector<AdviseCall> advises() const;
    QVector<Notification> notifications() const;
    QVector<FetchedRecord> fetchedRecords() const;
    QStringList hostLog() const;
    void clearLogs();

    struct State;

private:
    explicit FakeHost(std::shared_ptr<State> state);

    std::shared_ptr<State> m_state;
    std::shared_ptr<CLoopbackMIDIBackend> m_loopback;
    CMPHost* m_host;
    CMPAsyncOutput* m_output;
    std::unique_ptr<CMPMidiInput> m_input;
};
