#include "TransmitDialog.h"

#include "DialogForm.h"
#include "ITransmitAction.h"
#include "ui_TransmitDialog.h"

#include <IMemAPI.h>
#include <NS_Utilities.h>
#include <UserReporter.h>

#include <QCloseEvent>
#include <QPixmap>
#include <QPointer>

#include <iterator>

namespace {

const BulkConnection kConnections[] = {
    {BulkConnection::DialogToApi, SLOT(sendUserVoiceBulk(int)), SIGNAL(startBulkTransfer(int))},
    {BulkConnection::ApiToDialog, SIGNAL(bulkProgressChanged(int)), SLOT(setProgress(int))},
    {BulkConnection::DialogToApi, SLOT(stopBulkRequest()), SIGNAL(stopBulkTransfer())},
    {BulkConnection::ApiToDialog, SIGNAL(bulkSendErrorOccurred(int)), SLOT(setSendError(int))},
};
const int kConnectionOrder[] = {0, 1, 2, 3};

// Kind 4 of the display strings: the names of the bulk transmit list's entries.
constexpr int kTransmitEntryNames = 4;
// The list offers no more entries than this.
constexpr int kMaxEntries = 20;

} // namespace

void TransmitDialog_setProgress_bridge(QObject* object, unsigned)
{
    deliverBulkProgress<TransmitDialog>(object);
}

TransmitDialog::TransmitDialog(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : QDialog(parent, flags)
    , m_ui(std::make_unique<Ui::TransmitDialog>())
{
    m_ui->setupUi(this);
    // The form names itself; the dialog carries only the name it is made with.
    setObjectName(QString());
    initDialogForm(this, name, modal);
    connect(m_ui->CloseButton, &QPushButton::clicked, this, &QWidget::close);
    connect(m_ui->StartButton, &QPushButton::clicked, this, &TransmitDialog::StartTransfer);
    connect(m_ui->StopButton, &QPushButton::clicked, this, &TransmitDialog::stopTransfer);
}

TransmitDialog::~TransmitDialog() = default;

IMemAPI* TransmitDialog::memapi() const
{
    return nullptr;
}

void TransmitDialog::execute()
{
    QPointer<TransmitDialog> guard(this);
    fixDialogSize(this);
    IMemAPI* api = memapi();
    if (api) {
        m_ui->TransmitProgressBar->setTextVisible(true);
        connectBulk(api, this, kConnections, kConnectionOrder, std::size(kConnectionOrder), true);
        m_ui->TransmitTypeComboBox->clear();
        // The list holds no more than its limit, so asking further could only go on for ever
        // with a memory API that never answers an empty name.
        for (int i = 0; i < kMaxEntries; ++i) {
            QString text;
            QPixmap image;
            api->MAPI_getDisplayStringForValue(0, kTransmitEntryNames, &text, &image, i, 0, 0, 0);
            if (text.isEmpty())
                break;
            m_ui->TransmitTypeComboBox->addItem(text);
        }
        m_ui->TransmitTypeComboBox->setCurrentIndex(0);
        m_ui->StopButton->hide();
        exec();
        if (!guard) {
            // Deleted while open: no dump may go on without its dialog.
            if (IPirelVoiceData* voices = transmitVoiceData(api))
                voices->stopBulkRequest();
        } else {
            connectBulk(api, this, kConnections, kConnectionOrder, std::size(kConnectionOrder), false);
        }
    }
    if (guard)
        deleteLater();
}

void TransmitDialog::StartTransfer()
{
    if (!NS_Utilities::mainThreadRunning())
        return;
    m_ui->TransmitProgressBar->setValue(0);
    m_failure.clear();
    // Shown sending before the start: a dump that finds no port ends inside it, and its end must
    // stay on screen.
    m_ui->StartButton->hide();
    m_ui->StopButton->show();
    m_ui->CloseButton->setEnabled(false);
    m_ui->TransmitTypeComboBox->setEnabled(false);
    m_ui->GroupBox->setTitle(tr("Transmitting..."));
    IUserReporter* reporter = UserReporter::instance();
    reporter->busy();
    emit startBulkTransfer(m_ui->TransmitTypeComboBox->currentIndex());
    reporter->idle();
}

void TransmitDialog::stopTransfer()
{
    if (!NS_Utilities::mainThreadRunning())
        return;
    m_ui->GroupBox->setTitle(tr("Transmit"));
    showIdle();
    m_ui->TransmitProgressBar->setValue(0);
    emit stopBulkTransfer();
}

void TransmitDialog::setProgress(int percent)
{
    if (!NS_Utilities::mainThreadRunning()) {
        m_progress.report(this, TransmitDialog_setProgress_bridge, percent);
        return;
    }
    // A failed dump's bar stays where its sending got to.
    if (percent != 100 || !m_failure.failed())
        m_ui->TransmitProgressBar->setValue(qBound(0, percent, 100));
    if (percent != 100)
        return;
    m_ui->GroupBox->setTitle(m_failure.failed() ? m_failure.text() : tr("Transmit completed successfully"));
    showIdle();
}

void TransmitDialog::setSendError(int missed)
{
    m_failure.add(missed);
}

void TransmitDialog::languageChange()
{
    m_ui->retranslateUi(this);
}

void TransmitDialog::reject()
{
    if (NS_Utilities::mainThreadRunning())
        close();
}

void TransmitDialog::closeEvent(QCloseEvent* event)
{
    // A disabled Close means a dump is under way.
    if (m_ui->CloseButton->isEnabled())
        event->accept();
    else
        event->ignore();
}

void TransmitDialog::showIdle()
{
    m_ui->CloseButton->setEnabled(true);
    m_ui->TransmitTypeComboBox->setEnabled(true);
    m_ui->StartButton->show();
    m_ui->StopButton->hide();
}
