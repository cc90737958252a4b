#include "CRemoteCtrlMng.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>
#include <QTimerEvent>

#include <algorithm>

namespace {

constexpr int kTickMs = 100;

} // namespace

// A Qt timer can be stopped only on its object's thread, and the map (with the manager in it) may
// be deleted on any thread. So the timer belongs to this object, which the manager cuts off when
// it goes; the ticker itself then goes on its own thread, where its deletion stops the timer.
class CRemoteCtrlMng::Ticker : public QObject {
public:
    explicit Ticker(CRemoteCtrlMng* manager)
        : m_pManager(manager)
    {
    }

    void restart()
    {
        QMutexLocker link(&m_link);
        if (m_pManager)
            m_pManager->RestartTickTimer();
    }
    void detach()
    {
        QMutexLocker link(&m_link);
        m_pManager = nullptr;
    }

protected:
    void timerEvent(QTimerEvent* event) override
    {
        QMutexLocker link(&m_link);
        if (m_pManager)
            m_pManager->timerEvent(event);
    }

private:
    QMutex m_link;
    CRemoteCtrlMng* m_pManager;
};

void CRemoteCtrlMng::StartTickTimer()
{
    // Without an event loop to deliver them there are no ticks to count.
    if (!QCoreApplication::instance())
        return;
    if (QThread::currentThread() == m_pTicker->thread()) {
        RestartTickTimer();
        return;
    }
    // Qt timers belong to their object's thread: the GUI thread starts this one. A manager
    // destroyed before then has cut the ticker off.
    Ticker* ticker = m_pTicker;
    QMetaObject::invokeMethod(ticker, [ticker] { ticker->restart(); }, Qt::QueuedConnection);
}

void CRemoteCtrlMng::RestartTickTimer()
{
    QMutexLocker locker(&m_lock);
    const int previous = m_timerId;
    // Without a definition (also one that failed since the start was posted) nothing ticks.
    m_timerId = Working() ? m_pTicker->startTimer(kTickMs) : 0;
    if (previous > 0)
        m_pTicker->killTimer(previous);
}

void CRemoteCtrlMng::CreateTicker()
{
    m_pTicker = new Ticker(this);
    if (m_pTicker->thread() != thread())
        m_pTicker->moveToThread(thread());
}

void CRemoteCtrlMng::DisposeTicker()
{
    Ticker* ticker = m_pTicker;
    // A restart in progress on the GUI thread still uses the pointer: cut off first.
    ticker->detach();
    m_pTicker = nullptr;
    if (!QCoreApplication::instance() || ticker->thread() == QThread::currentThread())
        delete ticker;
    else
        ticker->deleteLater();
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
