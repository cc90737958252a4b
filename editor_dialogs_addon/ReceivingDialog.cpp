#include "ReceivingDialog.h"

#include "ui_ReceivingDialog.h"

#include <BulkReceiveErrors.h>
#include <IMemAPI.h>
#include <NS_Utilities.h>
#include <UserReporter.h>

#include <QCloseEvent>
#include <QPointer>
#include <QTimer>

#include <iterator>

namespace {

const BulkConnection kConnections[] = {
    {BulkConnection::DialogToApi, SLOT(requestMultiBulk()), SIGNAL(startBulkTransfer())},
    {BulkConnection::ApiToDialog, SIGNAL(bulkProgressChanged(int)), SLOT(setProgress(int))},
    {BulkConnection::ApiToDialog, SIGNAL(bulkRcvErrorOccurred(int)), SLOT(getBulkRcvError(int))},
    {BulkConnection::DialogToApi, SLOT(stopBulkRequest()), SIGNAL(stopBulkTransfer())},
};
const int kConnectOrder[] = {0, 1, 2, 3};
const int kDisconnectOrder[] = {3, 0, 1, 2};
const BulkWiring kWiring = {kConnections, kConnectOrder, kDisconnectOrder, std::size(kConnectOrder)};

} // namespace

void ReceivingDialog_setProgress_bridge(QObject* object, unsigned)
{
    deliverBulkProgress<ReceivingDialog>(object);
}

void ReceivingDialog_getBulkRcvError_bridge(QObject* object, unsigned value)
{
    deliverBulkError<ReceivingDialog>(object, value);
}

ReceivingDialog::ReceivingDialog(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : QDialog(parent, flags)
    , m_ui(std::make_unique<Ui::ReceivingDialog>())
    , m_timer(new QTimer(this))
{
    m_ui->setupUi(this);
    initReceiveDialog(this, m_timer, name, modal);
}

ReceivingDialog::~ReceivingDialog() = default;

IMemAPI* ReceivingDialog::memapi() const
{
    return nullptr;
}

void ReceivingDialog::execute()
{
    executeReceiveDialog(this, kWiring, [this](IMemAPI*) {
        QPointer<ReceivingDialog> guard(this);
        m_ui->ReceiveProgressBar->setValue(0);
        m_finished = 0;
        m_timer->start(BulkTimeouts::firstReportMs());
        // A request that cannot go (no port) ends inside the start, its box already read: nothing
        // is left to wait for.
        emit startBulkTransfer();
        if (guard && !m_finished)
            exec();
    });
}

void ReceivingDialog::setProgress(int percent)
{
    if (!showBulkProgress(this, m_progress, ReceivingDialog_setProgress_bridge, m_timer, m_ui->ReceiveProgressBar, percent))
        return;
    // Shown at 100 for a moment; the GUI thread goes on meanwhile.
    QTimer::singleShot(kBulkEndShownMs, this, &ReceivingDialog::finish);
}

void ReceivingDialog::getBulkRcvError(int code)
{
    if (!takeBulkError(this, ReceivingDialog_getBulkRcvError_bridge, code))
        return;
    m_timer->stop();
    emit stopBulkTransfer();
    const QString text = bulkReceiveErrorText(code);
    QPointer<ReceivingDialog> guard(this);
    if (!text.isEmpty())
        inform(text);
    if (guard)
        finish();
}

void ReceivingDialog::timeout()
{
    // The request ends before the box shows: while the box waits for the user, an instrument
    // that goes on must neither move the receive nor end it behind the box, nor time out again.
    emit stopBulkTransfer();
    QPointer<ReceivingDialog> guard(this);
    inform(bulkTimeoutText());
    if (guard)
        finish();
}

void ReceivingDialog::closeEvent(QCloseEvent* event)
{
    if (m_finished)
        event->accept();
    else
        event->ignore();
}

void ReceivingDialog::languageChange()
{
    m_ui->retranslateUi(this);
}

void ReceivingDialog::reject()
{
    if (NS_Utilities::mainThreadRunning())
        close();
}

void ReceivingDialog::finish()
{
    m_finished = 1;
    close();
}

void ReceivingDialog::inform(const QString& text)
{
    const QByteArray caption = editorBoxCaption().toUtf8();
    UserReporter::instance()->information(bulkBoxParent(this), tr(caption.constData()), text);
}
