#pragma once

#include <CLoopbackMIDIBackend.h>
#include <CMPHost.h>
#include <MPInterfaces.h>

#include <QByteArray>
#include <QString>
#include <QUuid>
#include <QVector>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

class CMPAsyncOutput;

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

// The host's port services and asynchronous output over a loopback backend, with what a test
// needs around them: a log of every port-use call and of every record handed to the output, and
// switches that withhold the port list or the port use, refuse acquires or fail sends. The
// switches and logs may be used from any thread. The host objects are counted; whoever took a
// reference (a component) may keep them past the fake host, which gives back only its own.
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

    QVector<PortUseCall> portUses() const;
    QVector<SentRecord> sentRecords() const;
    void clearLogs();

    struct State;

private:
    explicit FakeHost(std::shared_ptr<State> state);

    std::shared_ptr<State> m_state;
    std::shared_ptr<CLoopbackMIDIBackend> m_loopback;
    CMPHost* m_host;
    CMPAsyncOutput* m_output;
};
