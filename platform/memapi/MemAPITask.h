#pragma once

#include <QAtomicInt>
#include <QList>
#include <QMutex>
#include <QSet>
#include <QThread>
#include <QWaitCondition>

#include <cstdint>

class IMemAPI;

// Base of the memory-API object's worker thread. Anyone may wake it with alert() from any thread,
// or hand it a changed address with alertProxy(); the thread sleeps while nothing is pending and
// ends when asked to. A derived task drains its work in run() between waits; takeAlerts() delivers
// the queued addresses to their observers on the worker thread.
//
// A derived task must call stopThread() in its own destructor: by the time this base destructor
// runs, the derived run() and the members it uses are gone while the thread may still be in them.
class MemAPITask : public QThread {
public:
    explicit MemAPITask(IMemAPI* api);
    // Stops the thread (see stopThread); enough only for a task that keeps the base run().
    ~MemAPITask() override;

    MemAPITask(const MemAPITask&) = delete;
    MemAPITask& operator=(const MemAPITask&) = delete;

    // Sets the termination flag and wakes the thread.
    virtual void requestTermination();
    // Asks a running thread to end and waits until it has.
    void stopThread();
    // Raises the pending counter and wakes the thread. The counter and the wake-up go under the
    // task's own mutex, so a thread about to sleep cannot miss an alert.
    void alert();
    // Queues the observers of (element, parameter, channel) for a change report and wakes the
    // thread; any thread, returning at once. The report goes out in the worker's next
    // takeAlerts(); an address queued twice before that is reported once. An address without an
    // observer key (a negative or over-wide field) is dropped.
    void alertProxy(int element, int parameter, int channel);

    int32_t pendingCount() const { return m_pending.loadAcquire(); }
    // Addresses queued by alertProxy() and not yet taken.
    int queuedAddressCount() const;
    bool terminationRequested() const { return m_terminate.loadAcquire() != 0; }

protected:
    // Waits for alerts until termination is asked, taking each batch of alerts at once.
    void run() override;
    // Sleeps until an alert or an address is pending or termination is asked; returns at once when
    // any of them holds.
    void waitForAlert();
    // Takes the alerts counted so far, so that alerts that arrived while the thread worked count
    // once, and delivers the queued addresses to their observers (outside the task's mutex, so
    // an address queued meanwhile waits for the next round); the number of alerts taken.
    int32_t takeAlerts();

    IMemAPI* m_pMemAPI = nullptr;
    mutable QMutex m_waitMutex;
    QWaitCondition m_waitCondition;
    QAtomicInt m_terminate;
    QAtomicInt m_pending;

private:
    // Under m_waitMutex: the addresses in the order first queued, and the same as a set.
    QList<uint32_t> m_queuedKeys;
    QSet<uint32_t> m_queuedKeySet;
};
