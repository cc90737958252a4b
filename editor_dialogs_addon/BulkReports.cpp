/*
 * Moves bulk-transfer progress and error reports from other threads to the GUI thread by posting
 * TMarshallEvents to CAppServer::s_marshallDispatcher. It also holds what the bulk dialogs share:
 * receive time-outs, connections to the memory API made by name, transmit-failure texts and sizing
 * helpers. Progress goes through BulkProgressRelay. report() stores the latest percent and posts
 * at most one event at a time, and the GUI-side bridge calls take(), which clears the pending mark
 * and consumes the value. Errors are posted once each and never merged. On the GUI thread,
 * showBulkProgress restarts the receive timer after every report below 100.
 */
#include "BulkReports.h"

#include <CAppServer.h>
#include <IMemAPI.h>
#include <NS_Utilities.h>
#include <TMarshallEvent.h>

#include <QCoreApplication>
#include <QDialog>
#include <QLayout>
#include <QProgressBar>
#include <QTimer>

void BulkProgressRelay::report(QObject* target, Bridge bridge, int percent)
{
    // The value first: a delivery that clears the mark after this reads it, and one that cleared
    // it before leaves the exchange below to post again.
    m_latest.store(percent);
    // exchange returns the old mark. If a delivery is already pending, it will read the value just
    // stored. For example, reports of 10, 20 and 30 before the GUI runs post one event, and take()
    // yields 30.
    if (m_pending.exchange(true))
        return;
    QCoreApplication::postEvent(CAppServer::s_marshallDispatcher,
                                new TMarshallEvent(target, bridge, static_cast<unsigned>(percent)));
}

bool BulkProgressRelay::take(int* percent)
{
    // The mark is cleared before the value is read, so a report arriving from here on posts a new
    // delivery instead of being left unread.
    m_pending.store(false);
    // kTaken marks the value as consumed. For example, if 50 is posted, take() clears the mark,
    // and 60 arrives before this exchange, then this take() reads 60. The second posted delivery
    // then finds kTaken and returns false.
    const int latest = m_latest.exchange(kTaken);
    if (latest == kTaken)
        return false;
    *percent = latest;
    return true;
}

bool showBulkProgress(QObject* dialog, BulkProgressRelay& relay, BulkProgressRelay::Bridge bridge, QTimer* timer,
                      QProgressBar* bar, int percent)
{
    // When mainThreadRunning() is false, the report is relayed and false is returned. The bridge
    // later calls setProgress on the GUI thread, which comes back through this function.
    if (!NS_Utilities::mainThreadRunning()) {
        relay.report(dialog, bridge, percent);
        return false;
    }
    timer->stop();
    // Only the bar value is clamped. A report of 130 shows 100 and still returns true below. A
    // report of -5 shows 0 and restarts the timer.
    bar->setValue(qBound(0, percent, 100));
    if (percent < 100) {
        // Each report below 100 gives the sender another full interval, 4000 ms by default. At 100
        // or more the timer stays stopped.
        timer->start(BulkTimeouts::nextReportMs());
        return false;
    }
    return true;
}

void postBulkError(QObject* target, BulkProgressRelay::Bridge bridge, int code)
{
    QCoreApplication::postEvent(CAppServer::s_marshallDispatcher,
                                new TMarshallEvent(target, bridge, static_cast<unsigned>(code)));
}

bool takeBulkError(QObject* dialog, BulkProgressRelay::Bridge bridge, int code)
{
    // Code 0 is never an error, on any thread.
    if (code == 0)
        return false;
    if (!NS_Utilities::mainThreadRunning()) {
        postBulkError(dialog, bridge, code);
        return false;
    }
    return true;
}

namespace BulkTimeouts {
namespace {
constexpr int kFirstReportMs = 8000;
constexpr int kNextReportMs = 4000;
// Atomic, so the test setter and the readers never race.
std::atomic<int> s_firstReportMs{kFirstReportMs};
std::atomic<int> s_nextReportMs{kNextReportMs};
} // namespace

int firstReportMs()
{
    return s_firstReportMs.load();
}

int nextReportMs()
{
    return s_nextReportMs.load();
}

void setForTests(int firstReport, int nextReport)
{
    // If either value is 0 or less, both go back to the defaults. For example, setForTests(50, 0)
    // restores 8000 and 4000.
    const bool real = firstReport <= 0 || nextReport <= 0;
    s_firstReportMs.store(real ? kFirstReportMs : firstReport);
    s_nextReportMs.store(real ? kNextReportMs : nextReport);
}
} // namespace BulkTimeouts

void connectBulk(IMemAPI* api, QObject* dialog, const BulkConnection* table, const int* order, std::size_t count,
                 bool on)
{
    for (std::size_t i = 0; i < count; ++i) {
        // order[i] indexes table, so every entry of order must lie inside table. count is the
        // number of entries in order.
        const BulkConnection& c = table[order[i]];
        // For DialogToApi, apiSide is the memory API's slot and dialogSide the dialog's signal.
        // Otherwise the roles are reversed.
        if (c.direction == BulkConnection::DialogToApi)
            api->MAPI_slotSignal(c.apiSide, dialog, c.dialogSide, on);
        else
            api->MAPI_signalSlot(c.apiSide, dialog, c.dialogSide, on);
    }
}

void TransmitFailure::add(int missed)
{
    // -2 means the port is missing, any other negative means no port, and non-negative values add
    // up. For example, add(3), add(0) and add(2) make 5.
    if (missed == -2)
        m_portMissing = true;
    else if (missed < 0)
        m_noPort = true;
    else
        m_missed += missed;
}

QString TransmitFailure::text() const
{
    // Without a port nothing went: a count would only make the user look for what did.
    if (m_noPort)
        return QCoreApplication::translate("TransmitDialog", "Transmit failed: no MIDI Out port set");
    // A port that is set but absent takes precedence over any count.
    if (m_portMissing)
        return QCoreApplication::translate("TransmitDialog", "Transmit failed: MIDI Out port not available");
    if (m_missed == 1)
        return QCoreApplication::translate("TransmitDialog", "Transmit failed: 1 message not sent");
    return QCoreApplication::translate("TransmitDialog", "Transmit failed: %1 messages not sent").arg(m_missed);
}

void fixDialogSize(QDialog* dialog)
{
    if (QLayout* layout = dialog->layout())
        layout->activate();
    // expandedTo takes the larger value in each dimension. For example, a size of 300×200 and a
    // hint of 350×180 give a fixed 350×200.
    dialog->setFixedSize(dialog->size().expandedTo(dialog->minimumSizeHint()).expandedTo(dialog->minimumSize()));
}

QWidget* bulkBoxParent(QDialog* dialog)
{
    // A dialog that is shown, or that has no parent, stands over its own box. Otherwise the parent
    // window does.
    return dialog->isVisible() || !dialog->parentWidget() ? dialog : dialog->parentWidget();
}

QString bulkTimeoutText()
{
    return QCoreApplication::translate("@default", "Bulk Data Timeout Error!");
}

QString editorBoxCaption()
{
    return QCoreApplication::translate("@default", "PIREL-VORN Editor");
}
