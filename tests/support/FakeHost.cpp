#include "FakeHost.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>

bool pumpEventsUntil(const std::function<bool()>& condition, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    // Wakes the wait below when nothing else does.
    QTimer timeout;
    timeout.setSingleShot(true);
    timeout.start(timeoutMs);
    for (;;) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (condition())
            return true;
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
}

HostThread::HostThread(std::function<void()> work)
    : m_finished(std::make_shared<std::atomic<bool>>(false))
{
    m_thread = QThread::create([work = std::move(work), finished = m_finished] {
        work();
        finished->store(true);
        // Wakes a GUI thread that waits in pumpEventsUntil.
        QCoreApplication::postEvent(QCoreApplication::instance(), new QEvent(QEvent::None));
    });
    m_thread->start();
}

HostThread::~HostThread()
{
    m_thread->wait();
    delete m_thread;
}

bool HostThread::waitPumping(int timeoutMs)
{
    return pumpEventsUntil([this] { return finished(); }, timeoutMs);
}

void HostThread::waitStalled()
{
    m_thread->wait();
}
