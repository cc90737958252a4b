/*
 * Implements a picker dialog bound to one parameter address: execute() reads the opening value,
 * fills the list with the value texts of the preset range and runs modally; each selection writes
 * its value through at once, OK writes the current entry again and Cancel writes the opening value
 * back. memapi(), memAddr(), queryRange() and caption() answer nothing here.
 */
#include "arpselectdialog.h"

#include "DialogForm.h"
#include "ValuePickerList.h"
#include "ui_arpselectdialog.h"

#include <IMemAPI.h>

#include <QPointer>
#include <QSignalBlocker>

namespace {

// The fixed ranges of a parameter whose range is not asked.
constexpr int kFixedPresetMin = 0;
constexpr int kFixedPresetMax = 1786;
constexpr int kFixedUserMin = 0x2000;
constexpr int kFixedUserMax = 0x20FF;

constexpr int kPresetBank = 0;
constexpr int kUserBank = 1;
constexpr int kNoTypeBank = 2;

} // namespace

ArpSelectDialog::ArpSelectDialog(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : QDialog(parent, flags)
    , m_ui(std::make_unique<Ui::ArpSelectDialog>())
{
    initDialogForm(this, name, modal);
    m_ui->setupUi(this);
    resize(QSize(274, 328).expandedTo(minimumSizeHint()));
}

ArpSelectDialog::~ArpSelectDialog() = default;

IMemAPI* ArpSelectDialog::memapi() const
{
    return nullptr;
}

QString ArpSelectDialog::memAddr()
{
    return QString();
}

bool ArpSelectDialog::queryRange()
{
    return false;
}

// The range the memory API gives for the parameter: the first of the pair for the minimum.
static int askedRange(ArpSelectDialog& dialog, bool minimum)
{
    int value = 0;
    int low = 0;
    int high = 0;
    // With queryRange() true, the user and the preset limits both come from this one read of the
    // parameter's own range.
    dialog.getArpValue(value, low, high);
    return minimum ? low : high;
}

int ArpSelectDialog::minParamUser()
{
    return queryRange() ? askedRange(*this, true) : kFixedUserMin;
}

int ArpSelectDialog::maxParamUser()
{
    return queryRange() ? askedRange(*this, false) : kFixedUserMax;
}

int ArpSelectDialog::minParamPreset()
{
    return queryRange() ? askedRange(*this, true) : kFixedPresetMin;
}

int ArpSelectDialog::maxParamPreset()
{
    return queryRange() ? askedRange(*this, false) : kFixedPresetMax;
}

QString ArpSelectDialog::caption()
{
    return QString();
}

void ArpSelectDialog::execute()
{
    setWindowTitle(caption());
    int minimum = 0;
    int maximum = 0;
    // The value found at opening is what reject() restores.
    getArpValue(m_openingValue, minimum, maximum);
    fillList(m_openingValue);
    m_ui->MonitorCheck->hide();
    m_ui->BankCombo->hide();
    m_ui->textLabel1->hide();
    // Removed from the layout as well as hidden, so they leave no gap.
    m_ui->layout5->removeWidget(m_ui->BankCombo);
    m_ui->layout5->removeWidget(m_ui->textLabel1);

    QPointer<ArpSelectDialog> guard(this);
    // The guard notices if the dialog is deleted during exec(), so deleteLater() is only asked of
    // a live object.
    exec();
    if (guard)
        deleteLater();
}

void ArpSelectDialog::selectBank(int bank)
{
    if (bank == kPresetBank)
        updateList(minParamPreset());
    else if (bank == kUserBank)
        updateList(minParamUser());
    else
        updateList(kNoType);
}

void ArpSelectDialog::fillList(int value)
{
    if (!memapi())
        return;
    const int minimum = minParamPreset();
    const int maximum = maxParamPreset();
    int bank = kPresetBank;
    // A value outside the preset range is either kNoType, shown alone as the no-type bank, or
    // anything else, which falls back to value 0 of the preset bank; with the fixed range 0 to
    // 1786, a value of 0x2000 lands on preset value 0 unless it equals kNoType.
    if (value < minimum || value > maximum) {
        bank = value == kNoType ? kNoTypeBank : kPresetBank;
        if (bank == kPresetBank)
            value = 0;
    }
    if (bank != m_ui->BankCombo->currentIndex()) {
        // Blocked so setting the index does not call back into selectBank(); a bank past the
        // combo's entries clears its selection.
        const QSignalBlocker blocker(m_ui->BankCombo);
        m_ui->BankCombo->setCurrentIndex(bank < m_ui->BankCombo->count() ? bank : -1);
    }

    IMemAPI* api = memapi();
    const ValuePickerList::Parameter parameter = ValuePickerList::parse(api, memAddr());
    // The no-type bank lists one entry without asking the memory API for texts.
    if (bank == kNoTypeBank) {
        const QSignalBlocker blocker(m_ui->ArpListBox);
        m_ui->ArpListBox->clear();
        m_ui->ArpListBox->addItem(tr("No Type"));
        m_values = {kNoType};
    } else {
        m_values = ValuePickerList::fill(api, m_ui->ArpListBox, parameter, parameter.channel, minimum, maximum);
    }
    ValuePickerList::showValue(m_ui->ArpListBox, m_values, value);
}

void ArpSelectDialog::updateList(int value)
{
    if (!memapi())
        return;
    // Refilling and then writing the list's current entry makes a bank change take effect on the
    // parameter at once.
    fillList(value);
    updateFromList();
}

void ArpSelectDialog::selectVoice(int)
{
    updateFromList();
}

void ArpSelectDialog::setArpValue(int value)
{
    ValuePickerList::write(memapi(), memAddr(), std::nullopt, value);
}

void ArpSelectDialog::getArpValue(int& value, int& minimum, int& maximum)
{
    ValuePickerList::read(memapi(), memAddr(), std::nullopt, value, minimum, maximum);
}

void ArpSelectDialog::updateFromList()
{
    int value = 0;
    if (ValuePickerList::currentValue(m_ui->ArpListBox, m_values, value))
        setArpValue(value);
}

void ArpSelectDialog::accept()
{
    // Writes the current entry once more before the dialog closes.
    updateFromList();
    QDialog::accept();
}

void ArpSelectDialog::reject()
{
    // Browsing has already written each selection, so Cancel has to put the opening value back.
    setArpValue(m_openingValue);
    QDialog::reject();
}

void ArpSelectDialog::languageChange()
{
    m_ui->retranslateUi(this);
}
