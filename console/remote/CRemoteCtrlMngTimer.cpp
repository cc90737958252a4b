#include "CRemoteCtrlMng.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QMutexLocker>
#include <QThread>
#include <QTimerEvent>

#include <algorithm>

namespace {

constexpr int kTickMs = 100;

} // namespace

void CRemoteCtrlMng::StartTickTimer()
{
    // Without an event loop to deliver them there are no ticks to count.
    if (!QCoreApplication::instance())
        return;
    if (QThread::currentThread() == thread()) {
        RestartTickTimer();
        return;
    }
    // Qt timers belong to their object's thread: the GUI thread starts this one. A manager
    // destroyed before then takes the posted call with it.
    QMetaObject::invokeMethod(this, [this] { RestartTickTimer(); }, Qt::QueuedConnection);
}

void CRemoteCtrlMng::RestartTickTimer()
{
    QMutexLocker locker(&m_lock);
    const int previous = m_timerId;
    // Without a definition (also one that failed since the start was posted) nothing ticks.
    m_timerId = Working() ? startTimer(kTickMs) : 0;
    if (previous > 0)
        killTimer(previous);
}

void CRemoteCtrlMng::StartRefreshTimer(unsigned long flags, int ms)
{
    QMutexLocker locker(&m_lock);
    if (!Working())
        return;
    m_pendingRefresh |= flags;
    m_refreshCountdown = std::max((ms < 0 ? m_displayTime : ms) / kTickMs, 1);
}

void CRemoteCtrlMng::timerEvent(QTimerEvent* event)
{
    QMutexLocker locker(&m_lock);
    if (!Working() || !event || m_timerId == 0 || event->timerId() != m_timerId)
        return;
    if (m_refreshCountdown == -1)
        return;
    if (--m_refreshCountdown == 0)
        OnTimer();
}

void CRemoteCtrlMng::OnTimer()
{
    QMutexLocker locker(&m_lock);
    if (!Working() || m_pendingRefresh == 0)
        return;
    Refresh(m_pendingRefresh);
    // Flags added while refreshing go too: the refresh just drew the surface as it is now.
    m_pendingRefresh = 0;
}

int CRemoteCtrlMng::TimerId() const
{
    QMutexLocker locker(&m_lock);
    return m_timerId;
}

unsigned long CRemoteCtrlMng::PendingRefreshFlags() const
{
    QMutexLocker locker(&m_lock);
    return m_pendingRefresh;
}

int CRemoteCtrlMng::RefreshCountdown() const
{
    QMutexLocker locker(&m_lock);
    return m_refreshCountdown;
}
