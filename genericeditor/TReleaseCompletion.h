#pragma once

#include <QDeadlineTimer>
#include <QMutex>
#include <QMutexLocker>
#include <QWaitCondition>

// Tells a host thread that released the component that the GUI thread has deleted it. Shared by
// the component and every releaser (std::shared_ptr): a releaser that gave up waiting, or is still
// on its way into the wait, keeps it alive after the component is gone.
struct TReleaseCompletion {
    // The component is gone: every waiter returns.
    void signal()
    {
        QMutexLocker lock(&m_mutex);
        m_done = true;
        m_condition.wakeAll();
    }
    // True once signal() ran, false when `milliseconds` passed first.
    bool wait(int milliseconds)
    {
        QDeadlineTimer deadline(milliseconds);
        QMutexLocker lock(&m_mutex);
        while (!m_done) {
            if (!m_condition.wait(&m_mutex, deadline))
                break;
        }
        return m_done;
    }

private:
    QMutex m_mutex;
    QWaitCondition m_condition;
    bool m_done = false;
};
