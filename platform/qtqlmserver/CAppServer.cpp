#include "CAppServer.h"

#include "TMarshallEvent.h"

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

} // namespace

// Made when the library loads, before any caller can post to it, and never deleted: callers keep
// posting until the process ends.
QObject* CAppServer::s_marshallDispatcher = new MarshallDispatcher;
