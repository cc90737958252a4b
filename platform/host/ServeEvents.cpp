/*
 * Runs a bounded local event loop on the calling thread until a condition holds.
 */
#include "ServeEvents.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>

bool serveEventsUntil(const std::function<bool()>& condition, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    // Wakes the wait below when nothing else does.
    QTimer timeout;
    timeout.setSingleShot(true);
    timeout.start(timeoutMs);
    for (;;) {
        // processEvents leaves deleteLater requests pending, so they are sent here each round
        // before the condition is tested.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (condition())
            return true;
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
}
