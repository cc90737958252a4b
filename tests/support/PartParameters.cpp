/*
 * Writes part parameters as a user change would: set binds a CSimpleNotifier to the address text
 * and part, reporting into a throwaway sink, then sets the value through it, and selectVoice
 * chains three such writes. showsStoredValue compares a control's value with what its proxy
 * reports, and sentAddresses cuts four bytes from each recorded message.
 */
#include "PartParameters.h"

#include "RecordingPortProxy.h"

#include <CSimpleNotifier.h>
#include <ResultCodes.h>
#include <TMemProxy.h>

#include <QObject>

namespace {

// A notifier needs a slot to report to; the reports are not wanted.
class ValueSink : public QObject
{
    Q_OBJECT
public slots:
    void changed(int) {}
};

} // namespace

namespace PartParameters {

int32_t set(IMemAPI& api, const char* address, int part, int value)
{
    ValueSink sink;
    CSimpleNotifier notifier(nullptr, nullptr);
    // When binding fails, its code is answered as is and no value is set.
    const int32_t bound =
        CSimpleNotifier::Create(api, &sink, QString::fromLatin1(address), part, "1changed(int)", &notifier, nullptr);
    return bound == ResultCodes::kSuccess ? notifier.setValue(value) : bound;
}

bool selectVoice(IMemAPI& api, int part, int msb, int lsb, int program)
{
    return set(api, "FEkMixPart/kPartBankSelMSB", part, msb) == ResultCodes::kSuccess
        && set(api, "FEkMixPart/kPartBankSelLSB", part, lsb) == ResultCodes::kSuccess
        && set(api, "FEkMixPart/kPartPrgNo", part, program) == ResultCodes::kSuccess;
}

bool showsStoredValue(TMemProxy& proxy, int shown)
{
    double stored = 0, minimum = 0, maximum = 0;
    bool ok = false;
    proxy.getInformation(stored, minimum, maximum, ok);
    return ok && shown == int(stored);
}

QList<QByteArray> sentAddresses(const RecordingPortProxy& port)
{
    QList<QByteArray> sent;
    for (const QByteArray& message : port.written)
        sent.append(message.mid(6, 4));
    return sent;
}

} // namespace PartParameters

#include "PartParameters.moc"
