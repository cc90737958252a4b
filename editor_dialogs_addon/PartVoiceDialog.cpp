/*
 * Lets the user pick a voice for one part and hear each highlighted voice on that part at once.
 * execute reads the part's program and bank-select bytes as the entry voice. It then has
 * makeDataMap build m_banks (one row per display bank) and m_categoryRows (one row per named
 * voice, tagged with its category code and bank index). After that it fills the lists either bank
 * by bank or filtered by category. Every list change ends in setupAudition, which writes program
 * and bank select to the part. OK writes the voice again with the bank select forced, and Cancel
 * forces the entry voice back. In category mode, m_shownRows maps each list row to its category
 * row, so both lists must be rebuilt together.
 */
#include "PartVoiceDialog.h"

#include "DialogForm.h"
#include "ui_PartVoiceDialog.h"

#include <IMemAPI.h>
#include <IPirelVoiceData.h>
#include <StoredSettings.h>

#include <QPointer>
#include <QSignalBlocker>

#include <iterator>
#include <limits>

namespace {

// The categories the voice data reports, in the order the box shows them. Neither codes nor names
// are translated: the codes are what the voice data holds, and the names stay as musicians know them.
struct Category {
    const char* code;
    const char* name;
};
// CATE_init fills the category box from this table in order, so a box index is a table position.
constexpr Category kCategories[] = {
    {"--", "-------"},       {"Ap", "A.Piano"},       {"Kb", "Keyboard"},     {"Or", "Organ"},
    {"Gt", "Guitar/Plucked"}, {"Ba", "Bass"},          {"St", "Strings"},      {"Br", "Brass"},
    {"Rp", "Reed/Pipe"},     {"Ld", "Syn.Lead"},      {"Pd", "Syn.Pad/Choir"}, {"Sc", "Syn.Comp"},
    {"Cp", "Chromatic Perc"}, {"Dr", "Drum/Perc"},    {"Se", "Sound Effect"}, {"Me", "Musical FX"},
    {"Co", "Combination"},
};
constexpr int kCategoryCount = int(std::size(kCategories));

// The code at a position of the category box; past the table, the empty code.
QString categoryCode(int position)
{
    // For example, position 3 gives "Or"; position -1 or 17 (one past the last entry) gives an
    // empty string.
    return position >= 0 && position < kCategoryCount ? QString::fromLatin1(kCategories[position].code) : QString();
}

// Voice numbers per bank run from 0 to 127, both when building rows and when listing a bank.
constexpr int kVoicesPerBank = 128;
constexpr int kVoiceTextKind = 7;

// These address texts are resolved through MAPI_parse on every read and write; the part is
// supplied separately.
constexpr const char kProgramAddress[] = "00kMixPart/kPartPrgNo";
constexpr const char kMsbAddress[] = "00kMixPart/kPartBankSelMSB";
constexpr const char kLsbAddress[] = "00kMixPart/kPartBankSelLSB";

// One part parameter named by its address text: the first entry the memory API resolves.
struct PartParameter {
    // found stays false when the parse yields no entry, and callers then skip that read or write.
    bool found = false;
    short element = 0;
    short parameter = 0;
};

// MAPI_parse fills address with an entry array that this function frees. Only the first entry is
// used, so a name that resolves to several entries yields the first one's element and parameter.
PartParameter resolve(IMemAPI* api, const char* name)
{
    IMemAPI::TCompleteAddress address;
    const QString text = QString::fromLatin1(name);
    api->MAPI_parse(address, &text);
    PartParameter result;
    if (address.count > 0 && address.entries) {
        result.found = true;
        result.element = address.entries[0].element;
        result.parameter = address.entries[0].parameter;
    }
    // This runs whether or not anything was found; delete[] on a null pointer does nothing.
    delete[] address.entries;
    return result;
}

// The display text of a voice of a bank; empty where the bank has no such voice.
QString voiceText(IMemAPI* api, int part, int voice, int lsb, int msb)
{
    QString text;
    // The part, voice number, LSB and MSB select the string. An empty result is skipped by
    // makeDataMap and ends the listing in showBankVoices.
    api->MAPI_getDisplayStringForValue(short(part), kVoiceTextKind, &text, nullptr, voice, 0, short(lsb), short(msb));
    return text;
}

} // namespace

VoiceList::VoiceList(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : QDialog(parent, flags)
    , m_ui(std::make_unique<Ui::VoiceList>())
{
    initDialogForm(this, name, modal);
    m_ui->setupUi(this);
    // The dialog starts at 273 by 313 but is never smaller than the layout's minimum size hint.
    resize(QSize(273, 313).expandedTo(minimumSizeHint()));
}

VoiceList::~VoiceList() = default;

IMemAPI* VoiceList::memapi() const
{
    return nullptr;
}

void VoiceList::execute()
{
    // exec() runs an event loop in which the dialog may be deleted, so the guard is checked before
    // members are touched again.
    QPointer<VoiceList> guard(this);
    // getMemAPI leaves a value untouched when its address does not resolve, so -1 remains and
    // Cancel writes it back.
    m_entryProgram = m_entryLsb = m_entryMsb = -1;
    getMemAPI(m_entryProgram, m_entryLsb, m_entryMsb);

    {
        // Blocking signals means filling and setting the box emits no index change while no list
        // is built yet.
        const QSignalBlocker blocker(m_ui->SearchModeComboBox);
        m_ui->SearchModeComboBox->clear();
        m_ui->SearchModeComboBox->addItem(QStringLiteral("Bank"));
        m_ui->SearchModeComboBox->addItem(QStringLiteral("Category"));
        // Only 0 chooses the banks; anything else stored, a text included, reads as the default.
        bool isNumber = false;
        const int stored =
            StoredSettings::open()->value(QLatin1String(StoredSettings::kVoiceSeachMode), 1).toInt(&isNumber);
        // For example, stored 0 gives bank mode; stored 1, 5 or "abc" give category mode, as does
        // a missing key through the default 1.
        m_searchMode = isNumber && stored == 0 ? 0 : 1;
        m_ui->SearchModeComboBox->setCurrentIndex(m_searchMode);
    }

    IMemAPI* api = memapi();
    if (api) {
        // Passing true here and false after exec() pairs each connection with its removal.
        api->MAPI_slotSignal(SLOT(getVoiceParameterData()), this, SIGNAL(getVoiceParameterData()), true);
        api->MAPI_slotSignal(SLOT(resetVoiceParameterData()), this, SIGNAL(resetVoiceParameterData()), true);
        api->MAPI_slotSignal(SLOT(deleteVoiceParameterData()), this, SIGNAL(deleteVoiceParameterData()), true);
        // This is emitted after connecting, so the memory API saves part data before anything is
        // auditioned.
        emit getVoiceParameterData();

        // The rows must exist before either mode fills its lists, because both index m_banks.
        makeDataMap();
        if (m_searchMode == 0) {
            BANK_init();
            // The dialog opens on the part's current voice. When that voice is not found, the
            // first bank's first voice is shown and auditioned instead.
            BANK_updateList(m_entryProgram, m_entryLsb, m_entryMsb);
        } else {
            CATE_init();
            CATE_updateList(m_entryProgram, m_entryLsb, m_entryMsb);
        }
        m_ui->AuditionCheckBox->hide();
        exec();

        if (guard) {
            api->MAPI_slotSignal(SLOT(getVoiceParameterData()), this, SIGNAL(getVoiceParameterData()), false);
            api->MAPI_slotSignal(SLOT(resetVoiceParameterData()), this, SIGNAL(resetVoiceParameterData()), false);
            api->MAPI_slotSignal(SLOT(deleteVoiceParameterData()), this, SIGNAL(deleteVoiceParameterData()), false);
        }
    }
    // deleteLater lets the caller's frame finish before destruction.
    if (guard)
        deleteLater();
}

void VoiceList::setChannel(int part)
{
    m_part = part;
}

// In bank mode, index is a display bank and its first voice is highlighted. In category mode, it
// is a category position, and row 0 is highlighted only if it belongs to that category; otherwise
// the first entry is.
void VoiceList::selectBank(int index)
{
    if (searchModeIsBank()) {
        if (index < 0 || index >= m_banks.size())
            return;
        BANK_updateList(0, m_banks[index].lsb, m_banks[index].msb);
    } else {
        CATE_updateList(0, index);
    }
    // The list was refilled quietly; the voice it now highlights is the one to hear.
    setupAudition();
}

void VoiceList::selectVoice(int)
{
    setupAudition();
}

// Nothing is forced, so moving within one bank writes only the program number.
void VoiceList::setupAudition()
{
    int program = 0;
    int bankIndex = 0;
    if (currentVoice(program, bankIndex))
        setMemAPI(program, m_banks[bankIndex].lsb, m_banks[bankIndex].msb, false);
}

// Bank select is compared as a pair, and if either byte differs both are written; for example,
// current 0/0 and target 0/1 writes MSB and LSB. An unresolved parameter reads as -1 and is never
// written. The program is written every time, last.
void VoiceList::setMemAPI(int program, int lsb, int msb, bool force)
{
    IMemAPI* api = memapi();
    if (!api)
        return;
    const short part = short(m_part);
    const PartParameter msbParameter = resolve(api, kMsbAddress);
    const PartParameter lsbParameter = resolve(api, kLsbAddress);
    const int currentMsb =
        msbParameter.found ? api->MAPI_getIndParam(msbParameter.element, msbParameter.parameter, part, false, nullptr) : -1;
    const int currentLsb =
        lsbParameter.found ? api->MAPI_getIndParam(lsbParameter.element, lsbParameter.parameter, part, false, nullptr) : -1;
    const bool changed = currentMsb != msb || currentLsb != lsb;
    if ((force || changed) && msbParameter.found)
        api->MAPI_setIndParam(msbParameter.element, msbParameter.parameter, part, msb, 0, IMemAPI::kPostNotify);
    if ((force || changed) && lsbParameter.found)
        api->MAPI_setIndParam(lsbParameter.element, lsbParameter.parameter, part, lsb, 0, IMemAPI::kPostNotify);
    const PartParameter programParameter = resolve(api, kProgramAddress);
    if (programParameter.found)
        api->MAPI_setIndParam(programParameter.element, programParameter.parameter, part, program, 0,
                              IMemAPI::kPostNotify);
}

// Each value is overwritten only when its address resolves and an API exists; otherwise the
// caller's value stays.
void VoiceList::getMemAPI(int& program, int& lsb, int& msb)
{
    IMemAPI* api = memapi();
    if (!api)
        return;
    const auto read = [&](const char* name, int& value) {
        const PartParameter found = resolve(api, name);
        if (found.found)
            value = api->MAPI_getIndParam(found.element, found.parameter, short(m_part), false, nullptr);
    };
    read(kProgramAddress, program);
    read(kMsbAddress, msb);
    read(kLsbAddress, lsb);
}

// In category mode, OK with nothing highlighted does nothing. In bank mode, OK closes even then,
// leaving the part as last written.
void VoiceList::accept()
{
    int program = 0;
    int bankIndex = 0;
    const bool found = currentVoice(program, bankIndex);
    if (!found && !searchModeIsBank())
        return;
    if (found)
        setMemAPI(program, m_banks[bankIndex].lsb, m_banks[bankIndex].msb, true);
    // The mode is saved only on OK, as the box index.
    StoredSettings::open()->setValue(QLatin1String(StoredSettings::kVoiceSeachMode), searchMode());
    // This lets the memory API discard what getVoiceParameterData saved.
    emit deleteVoiceParameterData();
    QDialog::accept();
}

void VoiceList::reject()
{
    // The entry voice is forced back before the memory API restores its saved part data.
    setMemAPI(m_entryProgram, m_entryLsb, m_entryMsb, true);
    emit resetVoiceParameterData();
    QDialog::reject();
}

// Carries the highlighted voice across the switch. Going to bank mode, the category entry's voice
// and bank are taken, falling back to bank 0 voice 0. Going to category mode, the list row and
// bank box index are read before CATE_init replaces the box items.
void VoiceList::selectSearchMode(int mode)
{
    if (mode == m_searchMode)
        return;
    m_searchMode = mode;

    int program = 0;
    int bankIndex = 0;
    if (mode == 0) {
        if (!CATE_getCurrentVoice(program, bankIndex)) {
            program = 0;
            bankIndex = 0;
        }
        BANK_init();
    } else {
        program = m_ui->VoiceListBox->currentRow();
        bankIndex = m_ui->BankComboBox->currentIndex();
        CATE_init();
    }
    // An unknown bank gives -1/-1, which no bank row matches, so bank mode falls back to the first
    // bank and category mode to row 0.
    const bool known = bankIndex >= 0 && bankIndex < m_banks.size();
    const int lsb = known ? m_banks[bankIndex].lsb : -1;
    const int msb = known ? m_banks[bankIndex].msb : -1;
    if (mode == 0)
        BANK_updateList(program, lsb, msb);
    else
        CATE_updateList(program, lsb, msb);

    // The voice carried across is already playing; only a different one is heard.
    int nowProgram = 0;
    int nowBank = 0;
    // For example, voice 5 of bank 2 carried into bank mode shows bank 2 at row 5 and sends
    // nothing.
    if (currentVoice(nowProgram, nowBank)
        && (nowProgram != program || m_banks[nowBank].lsb != lsb || m_banks[nowBank].msb != msb))
        setupAudition();
}

void VoiceList::languageChange()
{
    m_ui->retranslateUi(this);
}

// Walks display banks from n = 0 until nthDisplayBank returns an empty name. For each bank it
// queries all 128 voice slots and adds a row for each voice with text, labelled short bank name,
// dash, voice text. Rows stay grouped by bank in bank order, which is the order category mode
// lists them.
void VoiceList::makeDataMap()
{
    m_banks.clear();
    m_categoryRows.clear();
    m_shownRows.clear();
    IMemAPI* api = memapi();
    // Without the voice-data interface all three lists stay empty.
    auto* voices = api ? dynamic_cast<IPirelVoiceData*>(api->MAPI_qself()) : nullptr;
    if (!voices)
        return;
    // The short limit ends the loop only if no empty name ever comes.
    for (short n = 0; n < std::numeric_limits<short>::max(); ++n) {
        short key = 0;
        short msb = 0;
        short lsb = 0;
        const QString name = voices->nthDisplayBank(n, key, msb, lsb);
        if (name.isEmpty())
            break;
        m_banks.append(Bank{key, msb, lsb, name});
        const QString shortName = voices->shortBankName(msb, lsb);
        for (int v = 0; v < kVoicesPerBank; ++v) {
            QString code;
            voices->voiceNameCategory(key, short(v), code);
            const QString text = voiceText(api, m_part, v, lsb, msb);
            // Voices without text are skipped here, whereas showBankVoices stops at the first one.
            if (!text.isEmpty())
                m_categoryRows.append(CategoryRow{shortName + QLatin1Char('-') + text, code, v, n});
        }
    }
}

// Returns the m_categoryRows index of that voice in the first display bank with those bytes that
// holds it. Returns 0 when nothing matches, so an unknown voice lands on the first row.
int VoiceList::getVoiceID(int program, int lsb, int msb)
{
    for (int i = 0; i < m_banks.size(); ++i) {
        if (m_banks[i].lsb != lsb || m_banks[i].msb != msb)
            continue;
        for (int row = 0; row < m_categoryRows.size(); ++row) {
            if (m_categoryRows[row].voice == program && m_categoryRows[row].bankIndex == i)
                return row;
        }
    }
    return 0;
}

int VoiceList::searchMode()
{
    // This reads the box rather than m_searchMode; accept stores this value.
    return m_ui->SearchModeComboBox->currentIndex();
}

void VoiceList::BANK_init()
{
    const QSignalBlocker blocker(m_ui->BankComboBox);
    m_ui->BankComboBox->clear();
    // Box index i is bank row i, which BANK_updateList and currentVoice rely on.
    for (const Bank& bank : std::as_const(m_banks))
        m_ui->BankComboBox->addItem(bank.name);
}

// The voices of a bank with one of them highlighted; false when the bank is not among the rows or
// the voice not among its voices. Quiet: whoever changes the voice on purpose auditions it.
bool VoiceList::showBankVoices(int program, int lsb, int msb)
{
    int index = -1;
    // The first bank with matching bytes wins.
    for (int i = 0; i < m_banks.size() && index < 0; ++i) {
        if (m_banks[i].lsb == lsb && m_banks[i].msb == msb)
            index = i;
    }
    if (index < 0)
        return false;
    {
        const QSignalBlocker blocker(m_ui->BankComboBox);
        m_ui->BankComboBox->setCurrentIndex(index);
    }
    IMemAPI* api = memapi();
    ZListBox* list = m_ui->VoiceListBox;
    const QSignalBlocker blocker(list);
    list->clear();
    // Listing stops at the first voice without text, so a list row equals its voice number and
    // voices after a gap are hidden.
    for (int v = 0; v < kVoicesPerBank; ++v) {
        const QString text = voiceText(api, m_part, v, lsb, msb);
        if (text.isEmpty())
            break;
        list->addItem(text);
    }
    // The bank stays shown even when the voice lies past the listed ones.
    if (program < 0 || program >= list->count())
        return false;
    list->setCurrentRow(program);
    return true;
}

void VoiceList::BANK_updateList(int program, int lsb, int msb)
{
    // Without a memory API nothing is refilled; only the OK button is updated.
    if (memapi() && !showBankVoices(program, lsb, msb)) {
        // The first bank's first voice stands in, tried once: when that bank lists no voice
        // either, there is nothing to offer.
        if (!m_banks.isEmpty() && showBankVoices(0, m_banks[0].lsb, m_banks[0].msb)) {
            setupAudition();
        } else {
            const QSignalBlocker blocker(m_ui->VoiceListBox);
            // Clearing the list makes enableOK disable OK.
            m_ui->VoiceListBox->clear();
        }
    }
    enableOK();
}

void VoiceList::CATE_init()
{
    const QSignalBlocker blocker(m_ui->BankComboBox);
    m_ui->BankComboBox->clear();
    for (const Category& category : kCategories)
        m_ui->BankComboBox->addItem(QString::fromLatin1(category.name));
}

void VoiceList::CATE_updateList(int program, int lsb, int msb)
{
    const int row = getVoiceID(program, lsb, msb);
    const QString code = row < m_categoryRows.size() ? m_categoryRows[row].code : QString();
    int position = 0;
    // For example, a row coded "Or" gives position 3. A code not in the table gives
    // kCategoryCount, an index past the box.
    while (position < kCategoryCount && categoryCode(position) != code)
        ++position;
    CATE_updateList(row, position);
}

// Lists the rows whose code matches the category at position and highlights row if it is among
// them, otherwise the first entry. m_shownRows receives the category-row index of each entry, so
// list row k is m_categoryRows[m_shownRows[k]].
void VoiceList::CATE_updateList(int row, int position)
{
    ZListBox* list = m_ui->VoiceListBox;
    const QSignalBlocker blocker(list);
    m_shownRows.clear();
    list->clear();
    // An out-of-range position leaves the box unchanged, and the list then holds rows whose code
    // is empty.
    if (position >= 0 && position < m_ui->BankComboBox->count()) {
        const QSignalBlocker boxBlocker(m_ui->BankComboBox);
        m_ui->BankComboBox->setCurrentIndex(position);
    }
    const QString code = categoryCode(position);
    int current = -1;
    for (int r = 0; r < m_categoryRows.size(); ++r) {
        if (m_categoryRows[r].code != code)
            continue;
        if (r == row)
            current = m_shownRows.size();
        m_shownRows.append(r);
        list->addItem(m_categoryRows[r].text);
    }
    if (list->count() > 0)
        list->setCurrentRow(current >= 0 ? current : 0);
    enableOK();
}

bool VoiceList::CATE_getCurrentVoice(int& program, int& bankIndex)
{
    const int entry = m_ui->VoiceListBox->currentRow();
    // currentRow is -1 when nothing is highlighted.
    if (entry < 0 || entry >= m_shownRows.size())
        return false;
    const CategoryRow& row = m_categoryRows[m_shownRows[entry]];
    program = row.voice;
    bankIndex = row.bankIndex;
    return true;
}

// The highlighted voice and its display bank, in either mode; false when none is highlighted or
// its bank is not a row.
bool VoiceList::currentVoice(int& program, int& bankIndex)
{
    if (searchModeIsBank()) {
        // The list row is the voice number, because showBankVoices lists voices from 0 without
        // gaps.
        program = m_ui->VoiceListBox->currentRow();
        bankIndex = m_ui->BankComboBox->currentIndex();
        if (program < 0)
            return false;
    } else if (!CATE_getCurrentVoice(program, bankIndex)) {
        return false;
    }
    return bankIndex >= 0 && bankIndex < m_banks.size();
}

void VoiceList::enableOK()
{
    // OK is usable only while the list shows at least one entry.
    m_ui->OKButton->setEnabled(m_ui->VoiceListBox->count() > 0);
}
