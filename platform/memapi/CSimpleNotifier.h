#pragma once

#include "TMemProxy.h"

#include <QMetaMethod>
#include <QObject>
#include <QPointer>

#include <cstdint>

// Observes one parameter for an object that is no widget: every change of the parameter calls a
// slot of the receiver with the new value, on the receiver's thread. The notifier also reads and
// writes that parameter.
class CSimpleNotifier : public QObject, public TMemProxy {
    Q_OBJECT
public:
    CSimpleNotifier(QObject* parent, const char* name);
    ~CSimpleNotifier() override;

    // Binds `notifier` to the parameter named by `address` for `part`, so that each change calls
    // `slot` (a slot text with one int argument, "1" + signature) on `receiver`. 0x80000008 for a
    // missing notifier or receiver, a slot the receiver lacks, or an address that does not resolve
    // (the notifier then stays inert).
    static int32_t Create(IMemAPI& api, QObject* receiver, const QString& address, int part, const char* slot,
                          CSimpleNotifier* notifier, void* reserved);

    // Calls the slot on every report, also when the value did not change.
    void setAlwaysUpdate(bool always) { m_alwaysUpdate = always; }
    // The parameter's current value; 0 while unbound.
    int value() const;
    // Writes the parameter as a user change; 0x80000008 while unbound.
    int32_t setValue(int value);
    QString address() const { return namedAddress(); }

    void process(const uint8_t* data, int operation, uint32_t extra) override;

private:
    // On the receiver's thread: reads the value and calls the slot.
    void notifyReceiver();

    QPointer<QObject> m_receiver;
    QMetaMethod m_slot;
    bool m_alwaysUpdate = false;
    bool m_haveValue = false;
    int m_lastValue = 0;
};
