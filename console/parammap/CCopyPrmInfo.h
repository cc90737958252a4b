#pragma once

#include "BANK_INFO.h"
#include "COPY_PRM_DATA.h"
#include "PRM_ADDRESS.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>

class CIniFileJob;
class CMidiFormat;
class CPrmCtrl;

// The table behind the trigger copies: where each part's program (trigger), bank MSB and bank
// LSB parameters lie, which banks are voice-memory categories, and per kind of bank the list of
// voice parameters that a program change copies into the part. Read from the "PrmCopyInfo"
// section and one "Info" section per bank name.
class CCopyPrmInfo {
public:
    CCopyPrmInfo() = default;
    virtual ~CCopyPrmInfo();

    CCopyPrmInfo(const CCopyPrmInfo&) = delete;
    CCopyPrmInfo& operator=(const CCopyPrmInfo&) = delete;

    void InitSet(CMidiFormat* format, CPrmCtrl* map);
    // 1 whenever the file opens: a broken or absent table only means that no part copies
    // anything. 0 when the file cannot be opened.
    int MakeList(const QString& path);
    void DeleteList();

    // The part whose trigger address equals `address` over `length` bytes; -1 when there is
    // none or `type` is not the trigger MIDI type.
    int CheckTriggerAddres(int16_t type, const uint8_t* address, int length) const;
    // The trigger, bank MSB and bank LSB addresses of a part (the trigger type's address length);
    // null when the part has none.
    const uint8_t* GetTriggerAddress(int repeat) const;
    const uint8_t* GetBankMSB(int repeat) const;
    const uint8_t* GetBankLSB(int repeat) const;
    int GetTriggerNum() const { return int(m_triggerAddresses.size()); }
    int32_t GetTriggerMidiType() const { return m_triggerMidiType; }

    // Category of the first bank with these select bytes; -1 when none.
    int32_t GetCategoryNo(uint8_t msb, uint8_t lsb) const;
    // Copy list of the first bank with these select bytes that has one; -1 when none.
    int GetCopyParamInfoIndex(uint8_t msb, uint8_t lsb) const;
    // Appends copy list `list` expanded for part `repeat`, each address cut or padded to
    // `length` bytes. 0 when the list does not exist or `repeat` or `length` is negative.
    int GetPrmCopyAddress(int list, int repeat, int length, QList<PRM_ADDRESS>* sources,
                          QList<PRM_ADDRESS>* destinations) const;

    int GetBankNum() const { return int(m_banks.size()); }
    // Bank entry n, or null; the trigger copies fall back to entry 0.
    const BANK_INFO* GetBankInfo(int n) const;
    int GetCopyPrmDataNum() const { return int(m_copyLists.size()); }

private:
    void readSection(CIniFileJob& ini);
    int readCopyList(CIniFileJob& ini, const QString& name, int length);
    // Part k's address for every k below `repeats`, or an empty list when the item's address
    // does not convert.
    static QList<QByteArray> repeatAddresses(CIniFileJob& ini, const QByteArray& value, int length,
                                             const QByteArray& stride, int repeats);

    CMidiFormat* m_pMidiFormat = nullptr;
    CPrmCtrl* m_pPrmCtrl = nullptr;
    QString m_path;
    QList<QByteArray> m_bankMSBAddresses;
    QList<QByteArray> m_bankLSBAddresses;
    QList<QByteArray> m_triggerAddresses;
    QList<BANK_INFO> m_banks;
    QList<COPY_PRM_DATA> m_copyLists;
    int32_t m_triggerMidiType = 0;
};
