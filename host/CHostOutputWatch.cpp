#include "CHostOutputWatch.h"

#include <CMIDIWire.h>
#include <CMPAsyncOutput.h>
#include <IMIDIBackend.h>
#include <ServeEvents.h>
#include <UserReporter.h>

#include <QCoreApplication>
#include <QLocale>
#include <QProgressDialog>
#include <QTimer>

#include <algorithm>
#include <map>

namespace {

const QString kCaption = QStringLiteral("vorn-host");

// A number as every text of the host shows it: with the C locale's digits, grouped.
QString grouped(int64_t value)
{
    QLocale locale(QLocale::C);
    locale.setNumberOptions(QLocale::DefaultNumberOptions);
    return locale.toString(qlonglong(value));
}

QString messages(int count)
{
    return count == 1 ? QStringLiteral("1 message") : QStringLiteral("%1 messages").arg(grouped(count));
}

} // namespace

CHostOutputWatch::CHostOutputWatch(std::shared_ptr<IMIDIBackend> backend, CMPAsyncOutput* output, QWidget* window)
    : m_backend(std::move(backend))
    , m_pOutput(output)
    , m_window(window)
    , m_gather(new QTimer(this))
{
    m_gather->setSingleShot(true);
    m_gather->setInterval(kGatherMs);
    connect(m_gather, &QTimer::timeout, this, [this] { reportRefusals(); });
    // On the output's thread: only handed over to this object's.
    QPointer<CHostOutputWatch> self(this);
    m_pOutput->setRefusalListener([self](uint32_t port) {
        QMetaObject::invokeMethod(
            self.data(), [self, port] {
                if (self)
                    self->noteRefused(port);
            },
            Qt::QueuedConnection);
    });
}

CHostOutputWatch::~CHostOutputWatch()
{
    m_pOutput->setRefusalListener({});
}

QString CHostOutputWatch::portName(uint32_t port) const
{
    for (const IMIDIBackend::Port& listed : m_backend->ports(true)) {
        if (listed.number == port)
            return listed.name;
    }
    // Gone from the system's list: named as it was listed when the host last sent to it, which is
    // what Setup showed.
    const QString remembered = m_pOutput->portName(port);
    return remembered.isEmpty() ? QStringLiteral("number %1").arg(port) : remembered;
}

void CHostOutputWatch::noteRefused(uint32_t port)
{
    ++m_refused[port];
    if (!m_gather->isActive())
        m_gather->start();
}

void CHostOutputWatch::reportRefusals(bool wait)
{
    // Refusals the output's thread has handed over but this thread has not yet taken.
    QCoreApplication::sendPostedEvents(this);
    m_gather->stop();
    if (m_refused.isEmpty())
        return;
    const std::map<uint32_t, int> byPort(m_refused.keyValueBegin(), m_refused.keyValueEnd());
    m_refused.clear();
    QStringList lines;
    for (const auto& [port, count] : byPort)
        lines << QStringLiteral("The MIDI port \"%1\" refused %2.").arg(portName(port), messages(count));
    lines << QStringLiteral("The instrument did not receive them.");
    const QString text = lines.join(QLatin1Char('\n'));
    if (wait)
        UserReporter::instance()->warning(m_window, kCaption, text);
    else
        UserReporter::instance()->postWarning(kCaption, text, QStringLiteral("OK"));
}

void CHostOutputWatch::drain()
{
    int64_t pending = m_pOutput->pendingBytes();
    if (pending == 0)
        return;

    QProgressDialog progress(m_window);
    progress.setObjectName(QString::fromLatin1(kDrainName));
    progress.setWindowTitle(kCaption);
    progress.setCancelButtonText(QStringLiteral("Don't Wait"));
    progress.setRange(0, int(std::min<int64_t>(pending, INT32_MAX)));
    progress.setMinimumDuration(0);
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    const int64_t total = pending;
    auto show = [&] {
        progress.setLabelText(QStringLiteral("Still sending to the instrument: %1 bytes left.").arg(grouped(pending)));
        progress.setValue(int(std::min<int64_t>(total - pending, INT32_MAX)));
    };
    show();
    progress.show();
    // The output tells nobody when a cable has carried its bytes: a look every so often, which also
    // keeps the GUI thread serving.
    QTimer look;
    look.setInterval(50);
    QObject::connect(&look, &QTimer::timeout, &progress, [&] {
        pending = m_pOutput->pendingBytes();
        show();
    });
    look.start();
    // What the cable needs for everything still pending, and as long again.
    const int64_t cableMs = CMIDIWire::microsFor(pending) / 1000;
    const int limitMs = int(std::min<int64_t>(2 * cableMs + 5000, INT32_MAX));
    serveEventsUntil([&] { return pending == 0 || progress.wasCanceled(); }, limitMs);
    look.stop();
    progress.hide();
    if (m_pOutput->pendingBytes() == 0)
        return;

    // Given up (by the user, or a cable that carried nothing): what never left the host is named.
    const QVector<CMPAsyncOutput::Dropped> dropped = m_pOutput->drop();
    QStringList lines;
    for (const CMPAsyncOutput::Dropped& of : dropped) {
        lines << QStringLiteral("Not sent to \"%1\": %2 (%3 bytes).")
                     .arg(portName(of.port), messages(of.messages), grouped(of.bytes));
    }
    if (!lines.isEmpty())
        UserReporter::instance()->warning(m_window, kCaption, lines.join(QLatin1Char('\n')));
}
