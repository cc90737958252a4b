/*
 * Carries one of two callback kinds to the dispatcher, watching the target through a QPointer.
 */
#include "TMarshallEvent.h"

TMarshallEvent::TMarshallEvent(QObject* target, void (*callback)(QObject*))
    : QEvent(eventType())
    , m_target(target)
    , m_hadTarget(target != nullptr)
    , m_callback(callback)
{
}

TMarshallEvent::TMarshallEvent(QObject* target, void (*callback)(QObject*, unsigned), unsigned value)
    : QEvent(eventType())
    , m_target(target)
    , m_hadTarget(target != nullptr)
    , m_numberCallback(callback)
    , m_value(value)
{
}

QEvent::Type TMarshallEvent::eventType()
{
    static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
    return type;
}

void TMarshallEvent::dispatch() const
{
    // m_hadTarget tells a target deleted meanwhile, which skips the call, from one null from the
    // start, whose callback still runs with null.
    if (m_hadTarget && !m_target)
        return;
    if (m_callback)
        m_callback(m_target.data());
    else if (m_numberCallback)
        m_numberCallback(m_target.data(), m_value);
}
