#pragma once

#include "LIBVCEDATA_ADRS.h"

#include <QList>
#include <QString>

#include <cstdint>

class CMidiFormat;

// Per voice bank, the block addresses that make up one voice, in the order in which a voice's
// data stands in bulk dumps and library files.
class CBlkAdrs {
public:
    CBlkAdrs() = default;
    virtual ~CBlkAdrs();

    void InitSet(const CMidiFormat* templates) { m_templates = templates; }
    int MakeList(const QString& path);
    void DeleteList();

    // Number of blocks of bank b; 0 when there is no such bank.
    int GetBlkAdrsSize(int b) const;
    // Block k of bank b; an empty record when either does not exist.
    LIBVCEDATA_ADRS GetVceDataFileBlk(int b, int k) const;
    int GetBankSize() const { return m_bankSize; }

private:
    QString m_path;
    const CMidiFormat* m_templates = nullptr;
    QList<QList<LIBVCEDATA_ADRS>> m_banks;
    int32_t m_bankSize = 0;
};
