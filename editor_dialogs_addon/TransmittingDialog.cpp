#include "TransmittingDialog.h"

#include "DialogForm.h"
#include "ui_TransmittingDialog.h"

#include <IMemAPI.h>
#include <NS_Utilities.h>
#include <UserReporter.h>

#include <QCloseEvent>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include <iterator>

namespace {

const BulkConnection kConnections[] = {
    {BulkConnection::DialogToApi, SLOT(sendMultiBulk()), SIGNAL(startBulkTransfer())},
    {BulkConnection::ApiToDialog, SIGNAL(bulkProgressChanged(int)), SLOT(setProgress(int))},
    {BulkConnection::ApiToDialog, SIGNAL(bulkSendErrorOccurred(int)), SLOT(setSendError(int))},
};
const int kMultiOrder[] = {0, 1, 2};
const int kProgressOnly[] = {1, 2};

} // namespace

void TransmittingDialog_setProgress_bridge(QObject* object, unsigned)
{
    deliverBulkProgress<TransmittingDialog>(object);
}

TransmittingDialog::TransmittingDialog(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : QDialog(parent, flags)
    , m_ui(std::make_unique<Ui::TransmittingDialog>())
    , m_endShown(new QTimer(this))
{
    m_ui->setupUi(this);
    // The form names itself; the dialog carries only the name it is made with.
    setObjectName(QString());
    initDialogForm(this, name, modal);
    m_endShown->setSingleShot(true);
    // A coarse timer may run out a few percent early; the moment is promised in full.
    m_endShown->setTimerType(Qt::PreciseTimer);
    m_endShown->setInterval(kBulkEndShownMs);
    connect(m_endShown, &QTimer::timeout, this, &QWidget::close);
    m_ui->TransmitProgressBar->installEventFilter(this);
}

TransmittingDialog::~TransmittingDialog() = default;

IMemAPI* TransmittingDialog::memapi() const
{
    return nullptr;
}

void TransmittingDialog::execute()
{
    QPointer<TransmittingDialog> guard(this);
    fixDialogSize(this);
    IMemAPI* api = memapi();
    if (api) {
        connectBulk(api, this, kConnections, kMultiOrder, std::size(kMultiOrder), true);
        startRun();
        emit startBulkTransfer();
        run();
        if (guard)
            connectBulk(api, this, kConnections, kMultiOrder, std::size(kMultiOrder), false);
    }
    if (guard)
        deleteLater();
}

void TransmittingDialog::transmit()
{
    if (!NS_Utilities::mainThreadRunning())
        return;
    QPointer<TransmittingDialog> guard(this);
    IMemAPI* api = memapi();
    if (api) {
        connectBulk(api, this, kConnections, kProgressOnly, std::size(kProgressOnly), true);
        startRun();
        if (startTransmit())
            run();
        if (guard)
            connectBulk(api, this, kConnections, kProgressOnly, std::size(kProgressOnly), false);
    }
    if (guard)
        deleteLater();
}

void TransmittingDialog::run()
{
    // A dump that found no port has ended inside its start: the box says so, nothing is left to
    // show progress for.
    if (m_completed && m_failure.failed())
        tellFailure();
    else
        exec();
}

void TransmittingDialog::startRun()
{
    m_completed = false;
    m_failure.clear();
    m_endShown->stop();
    m_ui->TransmitProgressBar->resetFormat();
    m_ui->TransmitProgressBar->setValue(0);
}

bool TransmittingDialog::startTransmit()
{
    // Alone, the dialog leaves the sending to whoever reports to it, and waits.
    return true;
}

void TransmittingDialog::setProgress(int percent)
{
    if (!NS_Utilities::mainThreadRunning()) {
        m_progress.report(this, TransmittingDialog_setProgress_bridge, percent);
        return;
    }
    if (percent == 100 && m_failure.failed()) {
        if (m_completed)
            return;
        // The bar stays where the sending got to and says what failed; a box tells it and the
        // dialog goes once it has been read. The box waits for the event loop: the end is reported
        // from inside the send, where the memory API is locked.
        m_completed = true;
        m_ui->TransmitProgressBar->setFormat(m_failure.text());
        // Before the dialog shows, the end came inside the start: the run tells it instead.
        if (isVisible())
            QMetaObject::invokeMethod(this, &TransmittingDialog::tellFailure, Qt::QueuedConnection);
        return;
    }
    m_ui->TransmitProgressBar->setValue(qBound(0, percent, 100));
    if (percent != 100)
        return;
    // A quick dump (no pause between its messages) ends before its window has ever been drawn:
    // the end is shown first and stays a moment; the bar's paint starts the moment.
    m_completed = true;
    const QWindow* window = windowHandle();
    if (window && window->isExposed())
        // Drawn now: a dump that ended between two turns of the event loop may leave no turn to
        // draw it in.
        m_ui->TransmitProgressBar->repaint();
    else
        // Drawn once the window can be.
        m_ui->TransmitProgressBar->update();
}

void TransmittingDialog::setSendError(int missed)
{
    m_failure.add(missed);
}

void TransmittingDialog::tellFailure()
{
    QPointer<TransmittingDialog> guard(this);
    UserReporter::instance()->information(bulkBoxParent(this), editorBoxCaption(), m_failure.text());
    if (guard)
        close();
}

bool TransmittingDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_ui->TransmitProgressBar && event->type() == QEvent::Paint && m_completed
        && !m_failure.failed() && !m_endShown->isActive())
        m_endShown->start();
    return QDialog::eventFilter(watched, event);
}

void TransmittingDialog::closeEvent(QCloseEvent* event)
{
    // Escape ends the run through reject() without asking here; the close box waits for the end.
    if (!NS_Utilities::mainThreadRunning() || isHidden() || m_completed)
        event->accept();
    else
        event->ignore();
}

void TransmittingDialog::languageChange()
{
    m_ui->retranslateUi(this);
}
