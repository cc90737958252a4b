/*
 * Runs a bulk receive of the instrument's preset voices with Start and Stop buttons, a progress
 * bar and a silence timer. execute wires the dialog to the memory API through kWiring and shows it
 * only while the preferences say the preset voices are absent. StartTransfer emits
 * startBulkTransfer, the API answers with progress and error signals, and each progress step
 * restarts the timer until 100 percent ends the receive. Reports made on another thread reach the
 * GUI thread through the bridge functions. Whether the Stop button is visible is how every slot
 * tells that a receive is running.
 */
#include "presetreceivedialog.h"

#include "ui_presetreceivedialog.h"

#include <BulkReceiveErrors.h>
#include <IMemAPI.h>
#include <IPrefsQuery.h>
#include <NS_Utilities.h>

#include <QTimer>

#include <iterator>

namespace {

// DialogToApi rows join one of the dialog's signals to an API slot, and ApiToDialog rows join an
// API signal to one of the dialog's slots: Start asks for the preset bulk, Stop ends it, and
// progress and errors come back.
const BulkConnection kConnections[] = {
    {BulkConnection::DialogToApi, SLOT(requestPresetVoiceBulk()), SIGNAL(startBulkTransfer())},
    {BulkConnection::ApiToDialog, SIGNAL(bulkProgressChanged(int)), SLOT(setProgress(int))},
    {BulkConnection::ApiToDialog, SIGNAL(bulkRcvErrorOccurred(int)), SLOT(getBulkRcvError(int))},
    {BulkConnection::DialogToApi, SLOT(stopBulkRequest()), SIGNAL(stopBulkTransfer())},
};
// The same order, 0 to 3, is given for both of the orders kWiring takes.
const int kConnectionOrder[] = {0, 1, 2, 3};
const BulkWiring kWiring = {kConnections, kConnectionOrder, kConnectionOrder, std::size(kConnectionOrder)};

} // namespace

// The value passed in is not used here; deliverBulkProgress takes the progress from the dialog's
// relay, which is why it is a friend of the dialog.
void PresetReceiveDialog_setProgress_bridge(QObject* object, unsigned)
{
    deliverBulkProgress<PresetReceiveDialog>(object);
}

void PresetReceiveDialog_getBulkRcvError_bridge(QObject* object, unsigned value)
{
    deliverBulkError<PresetReceiveDialog>(object, value);
}

PresetReceiveDialog::PresetReceiveDialog(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : QDialog(parent, flags)
    , m_ui(std::make_unique<Ui::PresetReceiveDialog>())
    , m_timer(new QTimer(this))
{
    m_ui->setupUi(this);
    initReceiveDialog(this, m_timer, name, modal);
    connectReceiveButtons(this, m_ui.get());
    connect(m_ui->SetupButton, &QPushButton::clicked, this, &PresetReceiveDialog::launchSetup);
    init();
}

PresetReceiveDialog::~PresetReceiveDialog() = default;

void PresetReceiveDialog::init()
{
    m_ui->Status->hide();
}

IMemAPI* PresetReceiveDialog::memapi() const
{
    return nullptr;
}

void PresetReceiveDialog::reject()
{
    // Nobody would take what a request left running brings in once the dialog has gone.
    if (NS_Utilities::mainThreadRunning() && !m_ui->StopButton->isHidden())
        stopTransfer();
    QDialog::reject();
}

void PresetReceiveDialog::execute()
{
    // The Stop button is hidden before the dialog is shown, so it opens idle. Without preferences,
    // or with the property non-zero, exec never runs.
    executeReceiveDialog(this, kWiring, [this](IMemAPI* api) {
        m_ui->StopButton->hide();
        // The memory API records there whether the preset voice data is present.
        IPrefsQuery* prefs = api->MAPI_prefs();
        if (prefs && prefs->getProperty(IPrefsQuery::kPresetVoicesPresent).toInt() == 0)
            exec();
    });
}

void PresetReceiveDialog::StartTransfer()
{
    if (!NS_Utilities::mainThreadRunning())
        return;
    m_ui->CloseButton->setEnabled(false);
    m_ui->SetupButton->setEnabled(false);
    m_ui->StopButton->show();
    m_ui->StartButton->hide();
    m_ui->ReceiveProgressBar->show();
    m_ui->Status->hide();
    m_timer->start(BulkTimeouts::firstReportMs());
    emit startBulkTransfer();
}

void PresetReceiveDialog::stopTransfer()
{
    if (!NS_Utilities::mainThreadRunning())
        return;
    m_timer->stop();
    m_ui->SetupButton->setEnabled(true);
    m_ui->CloseButton->setEnabled(true);
    m_ui->StopButton->hide();
    m_ui->StartButton->show();
    emit stopBulkTransfer();
}

// Off the GUI thread, the value is stored in the relay and the bridge runs later. On it, 40 sets
// the bar to 40 and restarts the timer, and 100 ends the receive and restores the buttons. 150 is
// shown as 100, but because the value is not 100 the receive keeps waiting.
void PresetReceiveDialog::setProgress(int percent)
{
    if (!NS_Utilities::mainThreadRunning()) {
        m_progress.report(this, PresetReceiveDialog_setProgress_bridge, percent);
        return;
    }
    // A step reported just before Stop can arrive after it; the idle dialog waits for nothing.
    if (m_ui->StopButton->isHidden())
        return;
    m_timer->stop();
    m_ui->ReceiveProgressBar->setValue(qBound(0, percent, 100));
    // The silence that ends a receive counts from its last step.
    if (percent != 100) {
        m_timer->start(BulkTimeouts::firstReportMs());
        return;
    }
    m_ui->SetupButton->setEnabled(true);
    m_ui->CloseButton->setEnabled(true);
    m_ui->StartButton->show();
    m_ui->StopButton->hide();
}

void PresetReceiveDialog::getBulkRcvError(int code)
{
    // Nothing more happens here unless takeBulkError returns true.
    if (!takeBulkError(this, PresetReceiveDialog_getBulkRcvError_bridge, code))
        return;
    m_timer->stop();
    stopTransfer();
    // A code without a text of its own shows the line as it was.
    showStatus(bulkReceiveErrorText(code));
}

// Silence that outlasts the timer stops the receive and shows the timeout text in place of the
// bar.
void PresetReceiveDialog::timeout()
{
    if (!NS_Utilities::mainThreadRunning())
        return;
    stopTransfer();
    showStatus(bulkTimeoutText());
}

void PresetReceiveDialog::setupDialog()
{
}

void PresetReceiveDialog::launchSetup()
{
    setupDialog();
}

void PresetReceiveDialog::languageChange()
{
    m_ui->retranslateUi(this);
}

// An empty text keeps whatever the line already held.
void PresetReceiveDialog::showStatus(const QString& text)
{
    m_ui->ReceiveProgressBar->hide();
    if (!text.isEmpty())
        m_ui->Status->setText(text);
    m_ui->Status->show();
}
