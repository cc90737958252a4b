/*
 * Runs the worker loop. Other threads raise a pending counter or queue observer keys under
 * m_waitMutex and wake the condition. The worker sleeps in waitForAlert() until one of these holds
 * or termination is set, then takes everything in takeAlerts() and delivers the keys outside the
 * mutex.
 */
#include "MemAPITask.h"

#include "StdIMemAPI.h"
#include "TMemProxyBasic.h"

#include <QMutexLocker>

MemAPITask::MemAPITask(IMemAPI* api)
    : m_pMemAPI(api)
{
}

MemAPITask::~MemAPITask()
{
    stopThread();
}

void MemAPITask::stopThread()
{
    if (isRunning()) {
        requestTermination();
        // wait() blocks until run() returns; the termination flag plus the wake-up make that
        // happen at the loop's next test.
        wait();
    }
}

void MemAPITask::requestTermination()
{
    QMutexLocker locker(&m_waitMutex);
    m_terminate.storeRelease(1);
    m_waitCondition.wakeAll();
}

void MemAPITask::alert()
{
    QMutexLocker locker(&m_waitMutex);
    m_pending.fetchAndAddOrdered(1);
    m_waitCondition.wakeAll();
}

void MemAPITask::alertProxy(int element, int parameter, int channel)
{
    uint32_t key = 0;
    if (!TMemProxyBasic::makeObserverKey(element, parameter, channel, &key))
        return;
    QMutexLocker locker(&m_waitMutex);
    if (!m_queuedKeySet.contains(key)) {
        m_queuedKeySet.insert(key);
        m_queuedKeys.append(key);
    }
    m_waitCondition.wakeAll();
}

int MemAPITask::queuedAddressCount() const
{
    QMutexLocker locker(&m_waitMutex);
    return int(m_queuedKeys.size());
}

void MemAPITask::run()
{
    while (!terminationRequested()) {
        waitForAlert();
        takeAlerts();
    }
}

void MemAPITask::waitForAlert()
{
    QMutexLocker locker(&m_waitMutex);
    // A loop, not one wait: a wake-up that changed nothing goes back to sleep.
    while (m_pending.loadAcquire() == 0 && m_queuedKeys.isEmpty() && !m_terminate.loadAcquire())
        m_waitCondition.wait(&m_waitMutex);
}

int32_t MemAPITask::takeAlerts()
{
    QList<uint32_t> keys;
    int32_t taken = 0;
    {
        QMutexLocker locker(&m_waitMutex);
        taken = m_pending.loadAcquire();
        m_pending.fetchAndAddOrdered(-taken);
        // Swapping empties the shared list in one step and leaves the worker its own copy.
        keys.swap(m_queuedKeys);
        m_queuedKeySet.clear();
    }
    if (!keys.isEmpty()) {
        if (auto* api = dynamic_cast<StdIMemAPI*>(m_pMemAPI))
            api->deliverToObservers(keys);
    }
    return taken;
}
