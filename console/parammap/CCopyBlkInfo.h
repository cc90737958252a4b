#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>

class CMidiFormat;
class CPrmCtrl;

// Four addresses (the address length of MIDI type 0) and a number. A record whose item was
// absent keeps empty addresses.
struct COPY_BLKADRINFO {
    QByteArray address[4];
    int32_t number = 0;
};

// One block of a voice.
struct COPY_BLK_ADRS {
    QByteArray address; // the MIDI type's address length
    int16_t midiType = 0;
};

// One trigger value with the blocks it copies.
struct COPY_BLK_TRIGGER {
    int32_t trigger = 0;
    QList<COPY_BLK_ADRS> blocks;
};

// One block copy entry: where a voice of one voice-memory template lies and how its memory is
// numbered.
struct COPY_BLK_INFO {
    enum { VoiceMSB = 0, VoiceLSB = 1, VoicePC = 2, Trigger = 3 };

    uint8_t emptyVoice[3] = {0, 0, 0};
    COPY_BLKADRINFO bankAddress[4]; // indexed by VoiceMSB ... Trigger
    QList<COPY_BLK_TRIGGER> triggers;
    int32_t memoryMaxSize = 0;
    int32_t memoryOffsetSize = 0;
    COPY_BLKADRINFO memoryCheckAddress;
    COPY_BLKADRINFO memoryAddress;
    QByteArray memoryBlock; // empty when absent
    int16_t memoryBlockType = 0;
    int32_t paramUpdate = 0;
};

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
