/*
 * Ties a receiver's slot taking one int to a parameter of the memory API. Create resolves the slot
 * and registers the notifier on a server channel. process runs on each report and bounces it to
 * the receiver's thread, where notifyReceiver reads the value and calls the slot. value and
 * setValue read and write the same element, parameter and channel.
 */
#include "CSimpleNotifier.h"

#include <ResultCodes.h>

#include <QMetaObject>
#include <QtDebug>

using namespace ResultCodes;

CSimpleNotifier::CSimpleNotifier(QObject* parent, const char* name)
    : QObject(parent)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
}

CSimpleNotifier::~CSimpleNotifier()
{
    detachObserver();
}

int32_t CSimpleNotifier::Create(IMemAPI& api, QObject* receiver, const QString& address, int part, const char* slot,
                                CSimpleNotifier* notifier, void*)
{
    // The slot must come from Qt's SLOT macro, whose text starts with '1'; that prefix is skipped
    // before normalising.
    if (!notifier || !receiver || !slot || slot[0] != '1')
        return kFailure;
    const QByteArray signature = QMetaObject::normalizedSignature(slot + 1);
    const int index = receiver->metaObject()->indexOfSlot(signature.constData());
    if (index < 0) {
        qWarning().noquote() << "CSimpleNotifier: no slot" << signature << "in"
                             << receiver->metaObject()->className();
        return kFailure;
    }
    const QMetaMethod method = receiver->metaObject()->method(index);
    if (method.parameterCount() != 1 || method.parameterType(0) != QMetaType::Int)
        return kFailure;
    notifier->m_receiver = receiver;
    notifier->m_slot = method;
    notifier->m_haveValue = false;
    notifier->setNamedAddress(address);
    const int32_t result = api.MAPI_assignServerChannel(notifier, part);
    if (result != kSuccess)
        return result;
    // A successful assignment alone is not enough: the notifier must also have become connected.
    return notifier->m_connected ? kSuccess : kFailure;
}

int CSimpleNotifier::value() const
{
    // Returns 0 when the API is not ready, which a caller cannot tell apart from a stored 0.
    if (!memAPIReady())
        return 0;
    return m_pMemAPI->MAPI_getIndParam(element, parameter, channel, false, nullptr);
}

int32_t CSimpleNotifier::setValue(int value)
{
    if (!memAPIReady())
        return kFailure;
    return m_pMemAPI->MAPI_setIndParam(element, parameter, channel, value, m_pMemAPI->MAPI_dirtyAllFlags(nullptr),
                                       IMemAPI::kPostNotify);
}

void CSimpleNotifier::process(const uint8_t*, int, uint32_t)
{
    QObject* receiver = m_receiver.data();
    if (!receiver)
        return;
    // Reports come on the worker thread, which must not wait here for the object mutex: the value
    // is read on the receiver's thread. The notifier may be gone by then.
    QPointer<CSimpleNotifier> self(this);
    QMetaObject::invokeMethod(
        receiver,
        [self] {
            if (self)
                self->notifyReceiver();
        },
        Qt::AutoConnection);
}

void CSimpleNotifier::notifyReceiver()
{
    QObject* receiver = m_receiver.data();
    if (!receiver || !memAPIReady())
        return;
    const int current = value();
    // Only changes reach the slot unless m_alwaysUpdate is set. Create clears m_haveValue, so the
    // first value always goes through: reports reading 5, 5, 7 call the slot with 5 and then 7.
    if (!m_alwaysUpdate && m_haveValue && current == m_lastValue)
        return;
    m_haveValue = true;
    m_lastValue = current;
    m_slot.invoke(receiver, Qt::DirectConnection, Q_ARG(int, current));
}
