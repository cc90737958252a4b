#pragma once

#include "COPY_BLKADRINFO.h"
#include "COPY_BLK_ADRS.h"
#include "COPY_BLK_INFO.h"
#include "COPY_BLK_TRIGGER.h"

#include <QList>
#include <QString>

#include <cstdint>

class CMidiFormat;
class CPrmCtrl;

// The block copy entries of a memory map, one per voice-memory template in the numbered
// "PrmCopyInfo" sections. The map uses an entry's memory offset to number the voices of the
// template's memory in library lists; the rest is kept with the entry as read.
class CCopyBlkInfo {
public:
    CCopyBlkInfo() = default;
    virtual ~CCopyBlkInfo();

    CCopyBlkInfo(const CCopyBlkInfo&) = delete;
    CCopyBlkInfo& operator=(const CCopyBlkInfo&) = delete;

    void InitSet(CMidiFormat* format, CPrmCtrl* map);
    // Appends the entries 0, 1, 2 ... up to the first that cannot be read. Always 1: a map without
    // block copy entries is complete.
    int MakeList(const QString& path);
    void DeleteList();

    // Memory offset size of entry n; 0 for an entry that does not exist.
    int32_t GetMemoryOffsetSize(int n) const;

    int GetCopyBlkInfoNum() const { return int(m_entries.size()); }
    // Entry n, or null when it does not exist.
    const COPY_BLK_INFO* GetCopyBlkInfo(int n) const;

private:
    int readEntry(int n, COPY_BLK_INFO& entry) const;

    CMidiFormat* m_pMidiFormat = nullptr;
    CPrmCtrl* m_pPrmCtrl = nullptr;
    QString m_path;
    QList<COPY_BLK_INFO> m_entries;
};
