#include "MemAPITask.h"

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
    while (m_pending.loadAcquire() == 0 && !m_terminate.loadAcquire())
        m_waitCondition.wait(&m_waitMutex);
}

int32_t MemAPITask::takeAlerts()
{
    const int32_t taken = m_pending.loadAcquire();
    m_pending.fetchAndAddOrdered(-taken);
    return taken;
}
