#pragma once

#include <QEvent>
#include <QPointer>

class QObject;

// A call handed to the GUI thread: posted with QCoreApplication::postEvent to
// CAppServer::s_marshallDispatcher, it runs its callback there with its target (and a number)
// later, in posting order. The poster returns at once. A target deleted before the event is
// delivered is skipped.
class TMarshallEvent : public QEvent {
public:
    TMarshallEvent(QObject* target, void (*callback)(QObject*));
    TMarshallEvent(QObject* target, void (*callback)(QObject*, unsigned), unsigned value);

    // The event type, registered once per process.
    static QEvent::Type eventType();

    // Runs the callback unless the target was deleted meanwhile (the dispatcher calls it).
    void dispatch() const;

private:
    QPointer<QObject> m_target;
    bool m_hadTarget;
    void (*m_callback)(QObject*) = nullptr;
    void (*m_numberCallback)(QObject*, unsigned) = nullptr;
    unsigned m_value = 0;
};
