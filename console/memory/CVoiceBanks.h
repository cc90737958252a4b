#pragma once

#include <QList>
#include <QString>

#include <cstdint>

class CPrmCtrl;

// The instrument's voice banks as the parts select them, read from the control-surface table
// "parts.ini": per bank its bank-select MSB and LSB, two names, a kind and the table its voice
// names come from (a voice-memory category of the voice map for user banks, a string table of
// the voice map for the others). Every lookup by MSB and LSB finds the first matching bank.
class CVoiceBanks {
public:
    struct BankInfo {
        QString name;
        QString secondName; // shown instead of the name for banks of kind 0
        int32_t kind = 0;   // 1: a user bank in the voice memory
        int32_t msb = 0;
        int32_t lsb = 0;
        int32_t table = 0; // kind 1: voice-memory category; otherwise string-table number
    };

    // Kind of a bank held in the voice memory.
    static constexpr int32_t kUserBank = 1;

    // Keeps the voice map (not owned) and reads the table; 1 when the section and its bank count
    // were found, else 0 with the banks read before left in place.
    int InitSettings(CPrmCtrl* voiceMap);

    int GetVoiceName(int msb, int lsb, int program, QString& text) const;
    int GetVoiceNameShort(int msb, int lsb, int program, QString& text) const;
    int GetNumVoices(int msb, int lsb) const;
    int GetBankNameID(int msb, int lsb, QString& name, int& position) const;
    int GetBankByID(int position, int& kind, int& msb, int& lsb, QString& name, QString& second, int* table) const;
    int GetBankTableID(int msb, int lsb, int& table) const;

    int GetBankCount() const { return int(m_Banks.size()); }

private:
    const BankInfo* find(int msb, int lsb) const;
    // The voice count of voice-memory category `category` of the voice map; -1 when there is no
    // map or no such category.
    int voiceCount(int category) const;
    QString headerColumn(int category, int column, int voice) const;

    QList<BankInfo> m_Banks;
    CPrmCtrl* m_pVoicePrmCtrl = nullptr;
};
