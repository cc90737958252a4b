/*
 * Runs the store dialog. execute fills the bank combo with the editable banks of the edit voice's
 * kind and keeps their bank numbers in m_banks, entry for entry. updateVoiceList then lists the
 * chosen bank's voices. StoreButton_clicked names the edit buffer and stores it into the selected
 * slot. currentBank is the one bridge from combo entry to bank number, and the list's row order is
 * what ties a row to its voice slot.
 */
#include "StoreDialog.h"

#include "DialogForm.h"
#include "ui_StoreDialog.h"

#include <IMemAPI.h>
#include <IPirelVoiceData.h>
#include <UserReporter.h>
#include <isAsciiName.h>

#include <QCoreApplication>
#include <QHeaderView>
#include <QPointer>
#include <QTreeWidgetItem>

#include <limits>

namespace {

constexpr int kNameColumnWidth = 300;
constexpr QChar kYen(0x00A5);

} // namespace

StoreDialog::StoreDialog(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : QDialog(parent, flags)
    , m_ui(std::make_unique<Ui::StoreDialog>())
{
    initDialogForm(this, name, modal);
    m_ui->setupUi(this);
    init();
}

StoreDialog::~StoreDialog()
{
    // Called from the destructor, this always runs StoreDialog::destroy, never a subclass's
    // override.
    destroy();
}

void StoreDialog::init()
{
    // The name shown when the dialog opened; a rejected non-ASCII name is put back to it.
    m_openingName.clear();
    QTreeWidget* list = m_ui->cVoiceList;
    list->setColumnCount(2);
    list->setHeaderLabels({tr("No."), tr("Voice Name")});
    // The name column takes the room the list has, up to its width: the list is narrower than
    // that, and a wider column would let a click on a name scroll the numbers out of sight.
    list->header()->setStretchLastSection(true);
    list->header()->setMaximumSectionSize(kNameColumnWidth);
    list->sortByColumn(0, Qt::AscendingOrder);
    list->setSortingEnabled(true);
    // The rows stay in voice order: the selected row is the slot stored into.
    list->header()->setSectionsClickable(false);
}

void StoreDialog::destroy() {}

IMemAPI* StoreDialog::memapi() const
{
    return nullptr;
}

IPirelVoiceData* StoreDialog::voiceData() const
{
    IMemAPI* api = memapi();
    // Null when the memory API is absent or its object holds no voice data; every caller returns
    // early then.
    return api ? dynamic_cast<IPirelVoiceData*>(api->MAPI_qself()) : nullptr;
}

bool StoreDialog::currentBank(short& bank) const
{
    const int entry = m_ui->MemBankComboBox->currentIndex();
    // An empty combo reports index -1, which this check turns into false rather than a read
    // outside m_banks.
    if (entry < 0 || entry >= m_banks.size())
        return false;
    bank = short(m_banks.at(entry));
    return true;
}

void StoreDialog::execute()
{
    // exec can end with the dialog already deleted by its owner; the guard keeps deleteLater from
    // running on a dead object.
    QPointer<StoreDialog> guard(this);
    IMemAPI* api = memapi();
    IPirelVoiceData* voices = voiceData();
    // voices comes from api, so api is non-null inside this branch.
    if (voices) {
        short editBank = 0;
        short editVoice = 0;
        bool valid = false;
        voices->getEditBufferVoice(editBank, editVoice, valid);
        const QString editBankName = voices->bankName(editBank);

        voices->ObserveEditVoiceName();
        m_ui->cVoiceNameEdit->setText(voices->getEditVoiceName());
        api->MAPI_signalSlot(SIGNAL(editVoiceNameChanged(const QString&, int)), this,
                             SLOT(OnEditVoiceNameChanged(const QString&, int)), true);

        // Bank names begin with the voice kind: a voice is offered the editable banks of its kind.
        const QString prefix = editBankName.left(4);
        m_openingName = m_ui->cVoiceNameEdit->text();
        // Banks are asked for in order until the first empty name; the short range only bounds the
        // loop.
        for (short bank = 0; bank < std::numeric_limits<short>::max(); ++bank) {
            const QString name = voices->bankName(bank);
            if (name.isEmpty())
                break;
            // A bank is skipped when it is read-only, lacks the kind prefix, or is the one named
            // Current.
            if (!voices->isBankEditable(bank) || !name.contains(prefix) ||
                name.contains(QLatin1String("Current")))
                continue;
            const int before = m_ui->MemBankComboBox->count();
            m_ui->MemBankComboBox->addItem(name);
            // A full combo takes no more entries; its bank numbers must stay in step with it.
            if (m_ui->MemBankComboBox->count() > before)
                m_banks.append(bank);
        }
        // indexOf gives -1 when the edit bank is not offered, and the first offered bank is chosen
        // instead.
        const int own = int(m_banks.indexOf(editBank));
        if (!m_banks.isEmpty())
            m_ui->MemBankComboBox->setCurrentIndex(own >= 0 ? own : 0);
        updateVoiceList();
    }
    // Without voice data the dialog still opens, with an empty bank combo and list.
    exec();
    if (guard)
        deleteLater();
}

void StoreDialog::updateVoiceList()
{
    QTreeWidget* list = m_ui->cVoiceList;
    list->clear();
    IPirelVoiceData* voices = voiceData();
    short bank = 0;
    if (!voices || !currentBank(bank))
        return;
    short editBank = 0;
    short editVoice = 0;
    bool valid = false;
    voices->getEditBufferVoice(editBank, editVoice, valid);

    QTreeWidgetItem* editSlot = nullptr;
    // Voices are listed until the first empty name, so a bank's slot count comes from its names
    // alone.
    for (short voice = 0; voice < std::numeric_limits<short>::max(); ++voice) {
        QString category;
        const QString name = voices->voiceNameCategory(bank, voice, category);
        if (name.isEmpty())
            break;
        // The number is padded to three places so that the text sort keeps voice order: "  9"
        // sorts before " 10", where "9" would sort after "10".
        auto* row = new QTreeWidgetItem(list, {QString::asprintf("%3d", voice + 1), name});
        if (voice == editVoice)
            editSlot = row;
    }
    if (editSlot) {
        list->setCurrentItem(editSlot);
        list->scrollToItem(editSlot);
    }
}

void StoreDialog::CancelButton_clicked()
{
    reject();
}

void StoreDialog::StoreButton_clicked()
{
    IPirelVoiceData* voices = voiceData();
    short bank = 0;
    const QList<QTreeWidgetItem*> selected = m_ui->cVoiceList->selectedItems();
    // Without a selected row or an offered bank, Store does nothing and the dialog stays open.
    if (!voices || selected.isEmpty() || !currentBank(bank))
        return;

    QString name = m_ui->cVoiceNameEdit->text();
    if (!isAsciiName(name)) {
        UserReporter::instance()->warning(this, QCoreApplication::translate("@default", "PIREL-VORN Editor"),
                                          QCoreApplication::translate("@default", "Use the ASCII characters only"));
        m_ui->cVoiceNameEdit->setText(m_openingName);
        return;
    }
    int type = 0;
    QString typeName;
    voices->getEditVoiceType(type, typeName);
    const QString previous = voices->getEditVoiceName();
    // A blank or all-space name is stored as Untitled; any other name is stored as typed, spaces
    // included.
    const QString stored = name.trimmed().isEmpty() ? QStringLiteral("Untitled") : name;
    voices->setEditVoiceName(stored, type);

    // The row's position is the voice slot, since rows stay sorted by number and the header takes
    // no clicks to reorder them.
    const int voice = m_ui->cVoiceList->indexOfTopLevelItem(selected.first());
    if (!voices->storeEditBuffer(bank, short(voice))) {
        // The name goes into the edit buffer so that the slot receives it; with nothing stored the
        // edit voice keeps the name it had, and the user may pick another slot or cancel.
        if (stored != previous)
            voices->setEditVoiceName(previous, type);
        UserReporter::instance()->warning(this, QCoreApplication::translate("@default", "PIREL-VORN Editor"),
                                          QCoreApplication::translate("@default", "The voice was not stored."));
        return;
    }
    accept();
}

void StoreDialog::MemBankComboBox_activated(int)
{
    updateVoiceList();
}

void StoreDialog::OnEditVoiceNameChanged(const QString& name, int)
{
    m_ui->cVoiceNameEdit->setText(name);
}

void StoreDialog::checkInputVoiceName(const QString& text)
{
    if (!text.contains(kYen))
        return;
    QString shown = text;
    // Every yen sign is replaced at once; the resulting text holds none, so a further call for it
    // returns early.
    shown.replace(kYen, QLatin1Char('\\'));
    m_ui->cVoiceNameEdit->setText(shown);
}

void StoreDialog::languageChange()
{
    m_ui->retranslateUi(this);
    // retranslateUi leaves the labels set in init untouched, so they are set again in the new
    // language.
    m_ui->cVoiceList->setHeaderLabels({tr("No."), tr("Voice Name")});
}
