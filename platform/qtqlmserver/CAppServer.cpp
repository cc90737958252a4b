#include "CAppServer.h"

#include "TMarshallEvent.h"

#include <UserReporter.h>

#include <QMetaObject>
#include <QMutex>
#include <QMutexLocker>
#include <QObject>

namespace {

// Runs each marshalled call it receives; other events go to QObject.
class MarshallDispatcher : public QObject {
public:
    bool event(QEvent* event) override
    {
        if (event->type() != TMarshallEvent::eventType())
            return QObject::event(event);
        static_cast<TMarshallEvent*>(event)->dispatch();
        return true;
    }
};

QMutex s_serverLock;
CAppServer* s_server = nullptr;

} // namespace

// Made when the library loads, before any caller can post to it, and never deleted: callers keep
// posting until the process ends.
QObject* CAppServer::s_marshallDispatcher = new MarshallDispatcher;

CAppServer* CAppServer::Instance()
{
    QMutexLocker lock(&s_serverLock);
    if (!s_server)
        s_server = new CAppServer;
    ++s_server->m_references;
    return s_server;
}

void CAppServer::release()
{
    QMutexLocker lock(&s_serverLock);
    if (--m_references > 0)
        return;
    if (s_server == this)
        s_server = nullptr;
    delete this;
}

int32_t CAppServer::referenceCount()
{
    QMutexLocker lock(&s_serverLock);
    return s_server ? s_server->m_references : 0;
}

void CAppServer::PrepareForBusyAction()
{
    // The idle goes to the reporter that took the busy, even if another was installed since.
    IUserReporter* reporter = UserReporter::instance();
    reporter->busy();
    QMetaObject::invokeMethod(s_marshallDispatcher, [reporter] { reporter->idle(); }, Qt::QueuedConnection);
}
