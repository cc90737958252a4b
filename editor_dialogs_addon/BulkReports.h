#pragma once

#include "DialogForm.h"

#include <QObject>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QTimer>

#include <atomic>
#include <cstddef>

class IMemAPI;
class QDialog;
class QObject;
class QProgressBar;
class QWidget;

// What every bulk dialog shares: the hand-over of progress reports from the MIDI thread to the
// GUI thread, the time-outs of a receive, the connections made by name with the memory API's Qt
// side, and the receive error texts.

// Progress reports of any other thread, handed to the GUI thread without ever waiting: the MIDI
// thread may hold the memory API's mutex while it reports, and the GUI thread may be waiting for
// that mutex, so the reporting side takes no lock and never sleeps. The latest report is kept and
// one delivery at a time is posted; reports in between may be skipped, the last always arrives.
class BulkProgressRelay {
public:
    // Runs on the GUI thread with the dialog; it takes the report with take().
    using Bridge = void (*)(QObject*, unsigned);

    // Any thread but the GUI's: keeps `percent` and posts a delivery to `target` unless one is
    // already on its way. The delivery is dropped when the target has gone by then.
    void report(QObject* target, Bridge bridge, int percent);
    // GUI thread, in the bridge: ends the delivery under way and answers the latest report;
    // false when an earlier delivery already took it.
    bool take(int* percent);

private:
    static constexpr int kTaken = -1;
    std::atomic<int> m_latest{kTaken};
    std::atomic<bool> m_pending{false};
};

// What the receive dialogs' setProgress share. Off the GUI thread the report is handed over
// through `relay`; on it `bar` shows it and, below 100, `timer` waits for the next one. True when
// the receive is complete here and now.
bool showBulkProgress(QObject* dialog, BulkProgressRelay& relay, BulkProgressRelay::Bridge bridge, QTimer* timer,
                      QProgressBar* bar, int percent);

// Off the GUI thread: hands an error report to the dialog's slot on the GUI thread. Errors are
// few and each counts, so none is skipped.
void postBulkError(QObject* target, BulkProgressRelay::Bridge bridge, int code);

// What the receive dialogs' getBulkRcvError share: true when `code` is an error for the dialog to
// show here and now. Code 0 is no error; a report made off the GUI thread is handed over through
// `bridge` and shown when it arrives there.
bool takeBulkError(QObject* dialog, BulkProgressRelay::Bridge bridge, int code);

// The bodies of a dialog's marshalled calls: they act only when `object` is a `Dialog`, which
// befriends them for its relay.
template <class Dialog>
void deliverBulkProgress(QObject* object)
{
    auto* dialog = qobject_cast<Dialog*>(object);
    int percent = 0;
    if (dialog && dialog->m_progress.take(&percent))
        dialog->setProgress(percent);
}

template <class Dialog>
void deliverBulkError(QObject* object, unsigned code)
{
    if (auto* dialog = qobject_cast<Dialog*>(object))
        dialog->getBulkRcvError(static_cast<int>(code));
}

// How long a receive waits for its first progress report, and for the next one after a report
// below 100.
namespace BulkTimeouts {
int firstReportMs();
int nextReportMs();
// For tests that cannot wait seconds: both intervals; 0 or less restores the real ones.
void setForTests(int firstReportMs, int nextReportMs);
} // namespace BulkTimeouts

// One connection a bulk dialog makes by name with the memory API's Qt side while it runs: a
// signal of the dialog driving a Qt-side slot, or a Qt-side signal driving a slot of the dialog.
// The names are Qt's signature texts with their "1"/"2" marks (SLOT()/SIGNAL()).
struct BulkConnection {
    enum Direction { DialogToApi, ApiToDialog };
    Direction direction;
    const char* apiSide;
    const char* dialogSide;
};

// What a transmit dialog gathers of its dump's messages that did not go, from the memory API's
// "bulkSendErrorOccurred(int)" just before the dump's end, to say at the end in words.
class TransmitFailure {
public:
    void clear()
    {
        m_missed = 0;
        m_noPort = false;
        m_portMissing = false;
    }
    // `missed` messages did not go; -1: no MIDI Out port was set; -2: the one set was not there.
    void add(int missed);
    bool failed() const { return m_noPort || m_portMissing || m_missed > 0; }
    // "Transmit failed: ..." with the count, or what is wrong with the MIDI Out port.
    QString text() const;

private:
    int m_missed = 0;
    bool m_noPort = false;
    bool m_portMissing = false;
};

// Makes (`on`) or undoes the connections `order` names, in that order.
void connectBulk(IMemAPI* api, QObject* dialog, const BulkConnection* table, const int* order, std::size_t count,
                 bool on);

// Fixes the dialog's size while it is open: its size as laid out, never below its minimum.
void fixDialogSize(QDialog* dialog);

// What a receive dialog does once its form is set up: it keeps only the name it is made with (the
// form names itself) and runs as asked, and `timer` becomes its single-shot receive timer that
// ends in its timeout slot.
template <class Dialog>
void initReceiveDialog(Dialog* dialog, QTimer* timer, const char* name, bool modal)
{
    dialog->setObjectName(QString());
    initDialogForm(dialog, name, modal);
    // A coarse timer may fire a few percent early; the time-outs are promised in full.
    timer->setTimerType(Qt::PreciseTimer);
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, dialog, &Dialog::timeout);
}

// The Start, Stop and Close buttons of a receive dialog that the user starts.
template <class Dialog, class Form>
void connectReceiveButtons(Dialog* dialog, Form* form)
{
    QObject::connect(form->StartButton, &QPushButton::clicked, dialog, &Dialog::StartTransfer);
    QObject::connect(form->StopButton, &QPushButton::clicked, dialog, &Dialog::stopTransfer);
    QObject::connect(form->CloseButton, &QPushButton::clicked, dialog, &QWidget::close);
}

// The connections a receive dialog makes with the memory API while it runs: `table`, made in the
// order `connectOrder` names and undone in the order `disconnectOrder` names (`count` each).
struct BulkWiring {
    const BulkConnection* table;
    const int* connectOrder;
    const int* disconnectOrder;
    std::size_t count;
};

// What every receive dialog's execute shares: without a memory API there is nothing to receive;
// with one, `run` shows the dialog with `wiring` made. The dialog then deletes itself, unless
// something it ran deleted it first; the wiring is undone only while it still exists.
template <class Dialog, class Run>
void executeReceiveDialog(Dialog* dialog, const BulkWiring& wiring, Run run)
{
    QPointer<Dialog> guard(dialog);
    fixDialogSize(dialog);
    IMemAPI* api = dialog->memapi();
    if (api) {
        connectBulk(api, dialog, wiring.table, wiring.connectOrder, wiring.count, true);
        run(api);
        if (guard)
            connectBulk(api, dialog, wiring.table, wiring.disconnectOrder, wiring.count, false);
    }
    if (guard)
        dialog->deleteLater();
}

// How long a multi receive or transmit that has ended stays on screen at 100 % before it closes.
constexpr int kBulkEndShownMs = 100;

// What a bulk dialog's box stands over: the dialog, or the window it was started from when it never
// showed (its transfer ended inside its start).
QWidget* bulkBoxParent(QDialog* dialog);

// The text of a receive that got no report in time.
QString bulkTimeoutText();
// The caption of the editor's information boxes.
QString editorBoxCaption();
