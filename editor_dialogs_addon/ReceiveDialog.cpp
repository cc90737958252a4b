/*
 * Runs a bulk receive that the user starts. execute gives the shared receive helper the signal
 * wiring and a setup step, which fills the category box from the memory API's display strings and
 * runs the dialog modally. StartTransfer requests the chosen category, or the presets for the last
 * entry, and starts the timer. Errors, Stop and the timeout each return the controls through
 * showIdle. Progress and error reports may arrive on another thread, and the bridge functions pass
 * them back to the GUI thread.
 */
#include "ReceiveDialog.h"

#include "ui_ReceiveDialog.h"

#include <BulkReceiveErrors.h>
#include <IMemAPI.h>
#include <NS_Utilities.h>

#include <QCloseEvent>
#include <QPixmap>
#include <QTimer>

#include <iterator>

namespace {

// Each entry pairs a memory API slot or signal with one of this dialog's, and the direction says
// which side sends.
const BulkConnection kConnections[] = {
    {BulkConnection::DialogToApi, SLOT(requestUserVoiceBulk(int)), SIGNAL(startBulkTransfer(int))},
    {BulkConnection::ApiToDialog, SIGNAL(bulkProgressChanged(int)), SLOT(setProgress(int))},
    {BulkConnection::ApiToDialog, SIGNAL(bulkRcvErrorOccurred(int)), SLOT(getBulkRcvError(int))},
    {BulkConnection::DialogToApi, SLOT(cancelBulkReceive()), SIGNAL(stopBulkTransfer())},
    {BulkConnection::DialogToApi, SLOT(requestPresetVoiceBulk()), SIGNAL(startPresetTransfer())},
    {BulkConnection::DialogToApi, SLOT(stopBulkRequest()), SIGNAL(timeoutBulkReceive())},
    {BulkConnection::DialogToApi, SLOT(updateRemote()), SIGNAL(updateBulk())},
};
// Connections are made and removed in the same order.
const int kConnectionOrder[] = {0, 1, 2, 3, 4, 5, 6};
const BulkWiring kWiring = {kConnections, kConnectionOrder, kConnectionOrder, std::size(kConnectionOrder)};

// Kind 3 of the display strings: the names of the receive categories.
constexpr int kReceiveCategoryNames = 3;

} // namespace

void ReceiveDialog_setProgress_bridge(QObject* object, unsigned)
{
    deliverBulkProgress<ReceiveDialog>(object);
}

void ReceiveDialog_getBulkRcvError_bridge(QObject* object, unsigned value)
{
    deliverBulkError<ReceiveDialog>(object, value);
}

ReceiveDialog::ReceiveDialog(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : QDialog(parent, flags)
    , m_ui(std::make_unique<Ui::ReceiveDialog>())
    , m_timer(new QTimer(this))
{
    m_ui->setupUi(this);
    initReceiveDialog(this, m_timer, name, modal);
    connectReceiveButtons(this, m_ui.get());
}

ReceiveDialog::~ReceiveDialog() = default;

IMemAPI* ReceiveDialog::memapi() const
{
    return nullptr;
}

void ReceiveDialog::execute()
{
    executeReceiveDialog(this, kWiring, [this](IMemAPI* api) {
        m_ui->ReceiveProgressBar->setTextVisible(true);
        m_ui->ReceiveTypeComboBox->clear();
        // Entries are requested as 0, 1, 2 and so on until the first empty text, so a gap ends the
        // list.
        for (int i = 0;; ++i) {
            QString text;
            QPixmap image;
            api->MAPI_getDisplayStringForValue(0, kReceiveCategoryNames, &text, &image, i, 0, 0, 0);
            if (text.isEmpty())
                break;
            m_ui->ReceiveTypeComboBox->addItem(text);
        }
        m_ui->ReceiveTypeComboBox->setCurrentIndex(0);
        // Without an entry there is nothing to receive: the last entry stands for the presets, and
        // an empty list's "last" would be no entry at all.
        m_ui->StartButton->setEnabled(m_ui->ReceiveTypeComboBox->count() > 0);
        m_ui->StopButton->hide();
        exec();
    });
}

void ReceiveDialog::StartTransfer()
{
    // The call is ignored off the main thread or when no category is chosen.
    if (!NS_Utilities::mainThreadRunning() || m_ui->ReceiveTypeComboBox->currentIndex() < 0)
        return;
    m_ui->StartButton->hide();
    m_ui->StopButton->show();
    m_ui->CloseButton->setEnabled(false);
    m_ui->ReceiveTypeComboBox->setEnabled(false);
    setStatus(tr("Receiving..."));
    m_timer->start(BulkTimeouts::firstReportMs());
    const int index = m_ui->ReceiveTypeComboBox->currentIndex();
    // For example, with four entries, index 3 requests the presets and indices 0 to 2 request a
    // user category.
    if (index == m_ui->ReceiveTypeComboBox->count() - 1)
        emit startPresetTransfer();
    else
        emit startBulkTransfer(index);
}

void ReceiveDialog::stopTransfer()
{
    if (!NS_Utilities::mainThreadRunning())
        return;
    // Once data flows the receive is cancelled; before that only the request is withdrawn.
    if (m_ui->ReceiveProgressBar->value() > 0)
        emit stopBulkTransfer();
    else
        emit timeoutBulkReceive();
    m_timer->stop();
    // Zeroing the bar means the next Stop again withdraws only the request until data flows.
    m_ui->ReceiveProgressBar->setValue(0);
    showIdle();
}

void ReceiveDialog::setProgress(int percent)
{
    // A step the worker reported just before the user pressed Stop can arrive after it: on the idle
    // dialog it would start a wait that ends in a time-out nobody is receiving for.
    if (NS_Utilities::mainThreadRunning() && m_ui->StopButton->isHidden())
        return;
    if (!showBulkProgress(this, m_progress, ReceiveDialog_setProgress_bridge, m_timer, m_ui->ReceiveProgressBar, percent))
        return;
    setStatus(tr("Receive completed successfully"));
    showIdle();
}

void ReceiveDialog::getBulkRcvError(int code)
{
    if (!takeBulkError(this, ReceiveDialog_getBulkRcvError_bridge, code))
        return;
    m_timer->stop();
    // The API side is cancelled before the error text is shown.
    emit stopBulkTransfer();
    const QString text = bulkReceiveErrorText(code);
    // A code without text leaves the previous status in place.
    if (!text.isEmpty())
        setStatus(text);
    showIdle();
}

void ReceiveDialog::timeout()
{
    emit timeoutBulkReceive();
    setStatus(bulkTimeoutText());
    showIdle();
}

void ReceiveDialog::closeEvent(QCloseEvent* event)
{
    // A disabled Close means a receive is running.
    if (!m_ui->CloseButton->isEnabled()) {
        event->ignore();
        return;
    }
    event->accept();
    // Every close asks the memory API to update its bulk data.
    emit updateBulk();
}

void ReceiveDialog::languageChange()
{
    m_ui->retranslateUi(this);
}

void ReceiveDialog::reject()
{
    // Escape goes through close(), so closeEvent still refuses while a receive runs.
    if (NS_Utilities::mainThreadRunning())
        close();
}

void ReceiveDialog::setStatus(const QString& text)
{
    // The status is shown as the group box title.
    m_ui->GroupBox->setTitle(text);
}

void ReceiveDialog::showIdle()
{
    m_ui->CloseButton->setEnabled(true);
    m_ui->ReceiveTypeComboBox->setEnabled(true);
    m_ui->StartButton->show();
    m_ui->StopButton->hide();
}
