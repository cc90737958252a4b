/*
 * Reads the voice-bank table once through InitSettings, then answers lookups of bank, voice name
 * and voice count by bank-select MSB and LSB against the list read. InitSettings must run first:
 * it stores the voice map that every voice-name and voice-count lookup reads. Names in user banks
 * are built from the library header columns of the bank's voice-memory category. Names in other
 * banks come from one of the voice map's string tables.
 */
#include "CVoiceBanks.h"

#include "CIniFileJob.h"
#include "CPrmCtrl.h"
#include "ParamMapUtilities.h"

#include <QByteArray>
#include <QList>

namespace {

constexpr const char* kBankFolder = "WQEDITOR/PIREL-VORN";
constexpr const char* kBankFile = "parts.ini";
constexpr const char* kBankSection = "VoiceSelectType0";
constexpr const char* kBankCount = "CategoryNum";
// kind, second name, name, table, MSB, LSB
constexpr int kBankTokens = 6;

// Parses one decimal field after trimming, and yields 0 when the field is not a number. For
// example, " 64 " gives 64 and "4x" gives 0.
int32_t number(const QByteArray& token)
{
    bool ok = false;
    const int32_t value = token.trimmed().toInt(&ok, 10);
    return ok ? value : 0;
}

} // namespace

int CVoiceBanks::InitSettings(CPrmCtrl* voiceMap)
{
    m_pVoicePrmCtrl = voiceMap;
    CIniFileJob ini(GetModulePath() + '/' + QLatin1String(kBankFolder) + '/' + QLatin1String(kBankFile));
    int count = 0;
    // The list is cleared only after the file, the section and the count are all found, so a
    // failed read keeps the earlier banks. A count of 0 leaves an empty list and still returns 1.
    if (!ini.Opened() || !ini.GetSection(kBankSection) || !ini.GetItem(kBankCount, count))
        return 0;

    m_Banks.clear();
    // Items are keyed "1" to "count". A missing item is skipped, so a bank's list position can be
    // lower than its key.
    for (int i = 1; i <= count; ++i) {
        QByteArray value;
        if (!ini.GetItem(QByteArray::number(i), value))
            continue;
        QList<QByteArray> tokens = value.split(',');
        // Empty fields are dropped, so later fields move left: "1,,A,B,3,0,64" has only six tokens
        // left and reads kind 1, second name "A" and name "B". Tokens past the sixth are ignored.
        tokens.removeAll(QByteArray());
        if (tokens.size() < kBankTokens)
            continue;
        BankInfo bank;
        bank.kind = number(tokens.at(0));
        bank.secondName = QString::fromLatin1(tokens.at(1));
        bank.name = QString::fromLatin1(tokens.at(2));
        bank.table = number(tokens.at(3));
        bank.msb = number(tokens.at(4));
        bank.lsb = number(tokens.at(5));
        m_Banks.append(bank);
    }
    return 1;
}

// Banks are searched in file order, so when two banks share an MSB and LSB the later one is never
// found.
const CVoiceBanks::BankInfo* CVoiceBanks::find(int msb, int lsb) const
{
    for (const BankInfo& bank : m_Banks) {
        if (bank.msb == msb && bank.lsb == lsb)
            return &bank;
    }
    return nullptr;
}

int CVoiceBanks::voiceCount(int category) const
{
    // The table number comes from a file; a category the voice map does not have names no voice.
    if (!m_pVoicePrmCtrl || category < 0 || category >= m_pVoicePrmCtrl->GetLibCateNum())
        return -1;
    return m_pVoicePrmCtrl->GetLibCateInfo(category).voiceNum;
}

// Callers reach this only after voiceCount accepted the category, so the map is present and the
// category exists.
QString CVoiceBanks::headerColumn(int category, int column, int voice) const
{
    const int tpl = m_pVoicePrmCtrl->GetLibCateInfo(category).templateNo;
    return m_pVoicePrmCtrl->GetLibItemName(tpl, int16_t(category), column, int16_t(voice));
}

int CVoiceBanks::GetVoiceName(int msb, int lsb, int program, QString& text) const
{
    // Cleared first so that every failing path returns 0 with empty text.
    text = QLatin1String("");
    const BankInfo* bank = find(msb, lsb);
    if (!bank)
        return 0;
    if (bank->kind == kUserBank) {
        const int count = voiceCount(bank->table);
        if (program < 0 || program >= count)
            return 0;
        // Header columns 1, 2 and 0 joined by single spaces, with a trailing space.
        text = headerColumn(bank->table, 1, program) + ' ' + headerColumn(bank->table, 2, program) + ' ' +
               headerColumn(bank->table, 0, program) + ' ';
        return 1;
    }
    // Program 0 gives "  1 " followed by the string-table entry. Without a map only the number is
    // shown.
    text = QString::asprintf("%3d ", program + 1);
    if (m_pVoicePrmCtrl)
        text += m_pVoicePrmCtrl->GetStrTblKeyData(bank->table, program);
    return 1;
}

int CVoiceBanks::GetVoiceNameShort(int msb, int lsb, int program, QString& text) const
{
    text = QLatin1String("");
    const BankInfo* bank = find(msb, lsb);
    if (!bank)
        return 0;
    const int count = voiceCount(bank->table);
    if (program < 0 || program >= count)
        return 0;
    text = headerColumn(bank->table, 0, program);
    return 1;
}

int CVoiceBanks::GetNumVoices(int msb, int lsb) const
{
    const BankInfo* bank = find(msb, lsb);
    if (!bank)
        return 0;
    const int count = voiceCount(bank->table);
    return count < 0 ? 0 : count;
}

int CVoiceBanks::GetBankNameID(int msb, int lsb, QString& name, int& position) const
{
    // When no bank matches, position ends equal to the bank count.
    position = 0;
    name = QLatin1String("");
    for (const BankInfo& bank : m_Banks) {
        if (bank.msb == msb && bank.lsb == lsb) {
            name = bank.name;
            return 1;
        }
        ++position;
    }
    return 0;
}

int CVoiceBanks::GetBankByID(int position, int& kind, int& msb, int& lsb, QString& name, QString& second,
                             int* table) const
{
    // On failure only the name is cleared; the other outputs keep what the caller passed.
    name = QLatin1String("");
    if (position < 0 || position >= m_Banks.size())
        return 0;
    const BankInfo& bank = m_Banks.at(position);
    name = bank.name;
    second = bank.secondName;
    kind = bank.kind;
    msb = bank.msb;
    lsb = bank.lsb;
    if (table)
        *table = bank.table;
    return 1;
}

int CVoiceBanks::GetBankTableID(int msb, int lsb, int& table) const
{
    const BankInfo* bank = find(msb, lsb);
    if (!bank)
        return 0;
    table = bank->table;
    return 1;
}
