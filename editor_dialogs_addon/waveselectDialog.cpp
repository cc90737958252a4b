/*
 * Lets the user pick a wave number from a list for one channel: either a normal element from 1 to
 * 4, set through setNormalElement before execute, or the drum key being edited. execute reads the
 * current value and its range, fills the list, hides the bank controls and runs the dialog
 * modally. updateList, selectVoice and accept write the highlighted value, while reject writes
 * back the value read at opening.
 */
#include "waveselectDialog.h"

#include "DialogForm.h"
#include "ValuePickerList.h"
#include "ui_waveselectDialog.h"

#include <IMemAPI.h>
#include <IPirelVoiceData.h>

#include <QPointer>

WaveSelectDialog::WaveSelectDialog(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : QDialog(parent, flags)
    , m_ui(std::make_unique<Ui::WaveSelectDialog>())
{
    initDialogForm(this, name, modal);
    // The form's caption "Wave Select" stays, whatever the add-on calls the picker.
    m_ui->setupUi(this);
    resize(QSize(263, 344).expandedTo(minimumSizeHint()));
    init();
}

WaveSelectDialog::~WaveSelectDialog() = default;

void WaveSelectDialog::init()
{
    m_element = 0;
}

IMemAPI* WaveSelectDialog::memapi() const
{
    return nullptr;
}

QString WaveSelectDialog::memAddr() const
{
    return QString();
}

// Any element outside 1 to 4 is ignored. The channel set here is replaced in execute by element
// minus 1, so element 3 reads and writes channel 2.
void WaveSelectDialog::setNormalElement(int element)
{
    if (element < 1 || element > 4)
        return;
    m_element = element;
    m_channel = element;
}

void WaveSelectDialog::execute()
{
    // The guard lets deleteLater run only if exec's event loop has not already destroyed the
    // dialog.
    QPointer<WaveSelectDialog> guard(this);
    IMemAPI* api = memapi();
    // Without a memory API the list stays empty, but the bank controls are still hidden and the
    // dialog still opens.
    if (api) {
        if (m_element > 0) {
            m_channel = m_element - 1;
        } else if (auto* voices = dynamic_cast<IPirelVoiceData*>(api->MAPI_qself())) {
            // The drum key being edited now, not the one of the last opening.
            m_channel = voices->getCurrDrumKeyChannel();
        }
        getWaveValue(m_openingValue, m_minimum, m_maximum);
        fillList(m_openingValue);
        m_ui->MonitorCheck->hide();
    }
    m_ui->BankCombo->hide();
    m_ui->textLabel1->hide();
    m_ui->layout5->removeWidget(m_ui->BankCombo);
    m_ui->layout5->removeWidget(m_ui->textLabel1);

    exec();
    if (guard)
        deleteLater();
}

void WaveSelectDialog::fillList(int value)
{
    IMemAPI* api = memapi();
    if (!api)
        return;
    const ValuePickerList::Parameter parameter = ValuePickerList::parse(api, memAddr());
    // Only the low 16 bits of the channel are passed on, as a short.
    m_values = ValuePickerList::fill(api, m_ui->WaveListBox, parameter, short(m_channel & 0xFFFF), m_minimum,
                                     m_maximum);
    ValuePickerList::showValue(m_ui->WaveListBox, m_values, value);
}

void WaveSelectDialog::updateList(int value)
{
    if (!memapi())
        return;
    fillList(value);
    updateFromList();
}

void WaveSelectDialog::selectVoice(int)
{
    updateFromList();
}

void WaveSelectDialog::setWaveValue(int value)
{
    ValuePickerList::write(memapi(), memAddr(), short(m_channel & 0xFFFF), value);
}

void WaveSelectDialog::getWaveValue(int& value, int& minimum, int& maximum)
{
    ValuePickerList::read(memapi(), memAddr(), short(m_channel & 0xFFFF), value, minimum, maximum);
}

void WaveSelectDialog::updateFromList()
{
    int value = 0;
    if (ValuePickerList::currentValue(m_ui->WaveListBox, m_values, value))
        setWaveValue(value);
}

void WaveSelectDialog::accept()
{
    updateFromList();
    QDialog::accept();
}

void WaveSelectDialog::reject()
{
    // Cancel undoes every write made while entries were highlighted.
    setWaveValue(m_openingValue);
    QDialog::reject();
}

void WaveSelectDialog::languageChange()
{
    m_ui->retranslateUi(this);
}
