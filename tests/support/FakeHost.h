#pragma once

#include <QThread>

#include <atomic>
#include <functional>
#include <memory>

// The beginnings of a host as the component meets it: the host calls the component from threads
// of its own, and the GUI thread's event loop (the host's) serves what the component posts there.

// Runs the GUI thread's events, and the deletions they schedule, until `condition` holds or
// `timeoutMs` has passed; answers `condition`. It waits for events in between, so whatever makes
// the condition true on another thread must post an event (HostThread does when it finishes).
bool pumpEventsUntil(const std::function<bool()>& condition, int timeoutMs = 10000);

// One call of the host on a thread of its own, started at once. Needs an application object.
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
    QThread* m_thread;
};
