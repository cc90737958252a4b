#pragma once

#include <TMemProxy.h>

#include <QDeadlineTimer>
#include <QList>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>
#include <QWaitCondition>
#include <QWidget>

// A parameter-bound widget that keeps every call the memory-API object makes on it: the
// operation, the extra word, the thread it came on and whether its signals were blocked then.
// Calls may come from the worker thread; wait for them with waitForCalls.
class RecordingProxyWidget : public QWidget, public TMemProxy {
public:
    struct Call {
        int operation = 0;
        uint32_t extra = 0;
        QThread* thread = nullptr;
        bool signalsBlocked = false;
        // The proxy's nesting counter at the call.
        int nesting = 0;
    };

    explicit RecordingProxyWidget(const QString& address = QString(), QWidget* parent = nullptr)
        : QWidget(parent)
    {
        setNamedAddress(address);
    }
    ~RecordingProxyWidget() override { detachObserver(); }

    // What the proxy saw when binding selected its address.
    struct Binding {
        int channel = 0;
        bool signalsBlocked = false;
        // The memory-API object's Qt-side object had its signals blocked.
        bool apiSignalsBlocked = false;
        int nesting = 0;
    };

    void process(const uint8_t*, int operation, uint32_t extra) override
    {
        QMutexLocker locker(&m_lock);
        m_calls.append({operation, extra, QThread::currentThread(), signalsBlocked(), m_nesting});
        if (order)
            order->append(this);
        m_changed.wakeAll();
    }

    void applyConnection(int channel) override
    {
        QObject* qself = m_pMemAPI ? m_pMemAPI->MAPI_qself() : nullptr;
        {
            QMutexLocker locker(&m_lock);
            m_bindings.append({channel, signalsBlocked(), qself && qself->signalsBlocked(), m_nesting});
        }
        TMemProxy::applyConnection(channel);
    }

    QList<Binding> bindings() const
    {
        QMutexLocker locker(&m_lock);
        return m_bindings;
    }

    // When set, every call appends this proxy to it (calls on one thread only).
    QList<RecordingProxyWidget*>* order = nullptr;

    QList<Call> calls() const
    {
        QMutexLocker locker(&m_lock);
        return m_calls;
    }
    // Change reports (extra 1) so far.
    int alerts() const
    {
        QMutexLocker locker(&m_lock);
        int count = 0;
        for (const Call& call : m_calls)
            count += call.extra == 1 ? 1 : 0;
        return count;
    }
    void clearCalls()
    {
        QMutexLocker locker(&m_lock);
        m_calls.clear();
    }
    // True once `count` calls have arrived (bounded wait).
    bool waitForCalls(int count, int timeoutMs = 10000) const
    {
        QDeadlineTimer deadline(timeoutMs);
        QMutexLocker locker(&m_lock);
        while (m_calls.size() < count) {
            if (!m_changed.wait(&m_lock, deadline))
                return m_calls.size() >= count;
        }
        return true;
    }

private:
    mutable QMutex m_lock;
    mutable QWaitCondition m_changed;
    QList<Call> m_calls;
    QList<Binding> m_bindings;
};
