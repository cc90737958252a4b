#pragma once

#include "CStrArray.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class CEditorBlk;
class CIniFileJob;
class CMidiFormat;
class CPrmCtrl;
struct LIBHDRDATA;

// One block of a category's voice: where its image starts inside the voice.
struct VCEMEM_ADRS {
    QByteArray address;  // the category's address length
    int32_t offset = 0;  // sum of the sizes of the blocks before it
    int16_t midiType = 0;
};

// One voice category (bank). The record is handed out by value; the voice buffers it points to
// belong to the voice memory and live until its DeleteList.
struct VCEMEM_INFO {
    int32_t edit = 0;     // editable: the category gets initial voice data
    int32_t current = 0;  // the category is the edit buffer itself and owns no voice buffers
    QString name;
    uint8_t cateMidiType = 0;
    QByteArray cateAddress;
    uint8_t cateNumber8 = 0;
    uint16_t cateNumber16 = 0;
    uint8_t nameMidiType = 0;
    QByteArray nameAddress; // the voice-name parameter inside a voice
    uint8_t nameLength = 0; // name characters
    uint16_t nameNumber16 = 0;
    int32_t nameDuplicate = 1;
    int16_t voiceDefNo = 0;
    int16_t voiceNameDefLen = -1; // -1: an initialised voice keeps its name's length
    int32_t presetVoice = 0;
    int16_t bulkOutList = -1;
    uint8_t voiceNum = 0;
    uint8_t templateNo = 0;
    int32_t voiceSize = 0;
    QList<VCEMEM_ADRS> blocks;
    QList<uint8_t*> voices; // voiceNum buffers of voiceSize bytes; all null for a current category
};

// The summary of one category.
struct VCEMEM_CATEGORYINFO {
    char name[64] = {}; // zero-terminated, at most 63 characters
    uint8_t templateNo = 0;
    uint8_t voiceNum = 0;
    int32_t edit = 0;
    uint8_t nameLength = 0;
};

// A pair of mirrored blocks: the instrument keeps block A as a copy of block B.
struct VCEMEM_DUPLICATE_ADRS {
    QByteArray addressA;
    QByteArray addressB;
    int32_t offset = 0;
    int16_t midiType = 0;
};

// The memory-size check of one category; maximum 0 means no check.
struct VCEMEM_MEM_INFO {
    int32_t maxSize = 0;
    QByteArray address; // empty when there is none
    int16_t midiType = 0;
};

// The initial voice of one editable category.
struct VCEMEM_INIT_INFO {
    int32_t category = 0;
    QByteArray image;
};

// One address run of a parameter-list template.
struct PARAM_BLKADRINFO {
    int16_t midiType = 0;
    QByteArray first;
    QByteArray last;
    QByteArray range1;
    QByteArray range2;
    int32_t step = 0;
};

// One parameter-list template (bank type), walked by the memory map's parameter-list check.
struct PARAM_INFO {
    QList<PARAM_BLKADRINFO> entries;
};

// The user voice memory of one memory map: its voice categories (banks), each with a fixed
// number of voices of one fixed byte size, and what ties those voices to the editor's edit
// buffer. A voice is the concatenation of the current images of the editor blocks its category
// lists; every copy between a voice and the edit buffer is bounded by the block and voice sizes.
class CVceMem {
public:
    CVceMem() = default;
    virtual ~CVceMem();

    CVceMem(const CVceMem&) = delete;
    CVceMem& operator=(const CVceMem&) = delete;

    // ---- Setup and layout ----
    void InitSet(CEditorBlk* blocks, CMidiFormat* templates, CPrmCtrl* map);
    int MakeList(const QString& path);
    void DeleteList();

    int GetVoiceMemCategorySize() const { return int(m_categories.size()); }
    VCEMEM_CATEGORYINFO GetVoiceMemCategoryInfo(int category) const;
    // A copy of the whole category record; an empty record out of range.
    VCEMEM_INFO GetVoiceMemInfo(int category) const;
    int GetVoiceMemTemplateSize() const { return int(m_templateNames.size()); }
    QString GetVoiceMemTemplateName(int n) const { return m_templateNames.at(n); }
    const PARAM_INFO* GetWriteParamInfo(int n) const;
    const uint8_t* GetVoiceCateAdrs(int16_t category) const;
    int IsPresetVoiceCategory(int16_t category) const;
    int16_t GetBulkOutListNo(int16_t category) const;

    // ---- Voices and the edit buffer ----
    uint8_t* GetVoiceMem(int16_t category, int16_t voice, int* size) const;
    int CopyToEditBuff(int16_t category, int16_t voice, bool all);
    int CopyFromEditBuff(int16_t category, int16_t voice);
    int CopyTempBuff(int16_t category, QByteArray* out) const;
    int CopyToTempBuff(int16_t category, const QByteArray* in);
    void cacheEditBuffer(QByteArray* out, bool boards);
    void restoreEditBuffer(const QByteArray* in, bool boards);
    void CheckDuplicateBlk(bool toMirror);
    void CheckDuplicateAdrs(int midiType, uint8_t* address, int length, bool toMirror) const;

    // ---- Parameter positions inside a stored voice ----
    int GetAdrsPos(int16_t category, int16_t voice, const uint8_t* address, uint8_t*& position, int16_t& stride,
                   uint8_t& size) const;
    int GetAdrsPos(int16_t category, int16_t voice, const uint8_t* address, int repeat, uint8_t*& position,
                   int16_t& stride, uint8_t& size) const;
    int GetData(int16_t category, int16_t voice, const uint8_t* address, uint8_t*& position, uint8_t& size,
                int16_t& stride, bool viaDuplicate = false, int length = 0) const;
    int GetData(int16_t category, int16_t voice, const uint8_t* address, int repeat, uint8_t*& position,
                uint8_t& size, int16_t& stride) const;
    int SetBulk(int16_t category, int16_t voice, const uint8_t* address, const uint8_t* bytes);
    int SetBulk(int16_t category, int16_t voice, const uint8_t* address, const uint8_t* bytes, bool& changed);
    int SetData(int16_t category, int16_t voice, const uint8_t* address, const uint8_t* bytes, uint8_t& size,
                int16_t& stride);

    // ---- Names ----
    QString GetVoiceName(int16_t category, int16_t voice) const;
    int SetVoiceName(int16_t category, int16_t voice, const QString& name);
    int FindVoiceName(int16_t category, const QString& name, int skip) const;
    int ChangeVoiceName(int16_t category, QString& name, int maxLength) const;

    // ---- Copying, moving and initialising voices ----
    int SwapVoiceMem(int16_t category, int16_t voice1, int16_t voice2);
    int CopyVoiceMem(int16_t fromCategory, int16_t fromVoice, int16_t toCategory, int16_t toVoice);
    int CopyVoiceMem(int16_t category, const uint8_t* image, int16_t toCategory, int16_t toVoice);
    void MoveVoiceMem(int category, int from, int to, int count);
    const uint8_t* GetInitVoiceData(int16_t category) const;
    int InitVoiceMem(int16_t category, int16_t voice);
    void SetInitVoiceData(bool fromDefaultVoice);
    int MakeTempData(int category, int voice);
    int CopyTempData(int category, int voice);
    void DeleteTempData();

    // ---- Preset voices and memory size ----
    bool StorePresetVoiceData(const QString& path) const;
    bool LoadPresetVoiceData(const QString& path);
    bool IsMemoryCheck(int16_t category) const;
    int32_t GetMemoryCateMaxSize(int16_t category) const;
    int32_t GetMemorySize(int16_t category, int16_t voice, const uint8_t* address, int typeWord) const;
    int32_t GetMemoryCateSize(int16_t category) const;
    bool IsMemoryFull(int16_t category) const;
    bool IsMemoryAddress(int category, const LIBHDRDATA* column) const;

private:
    bool validCategory(int category) const { return category >= 0 && category < m_categories.size(); }
    // The category of the edit-buffer voice, or null when the map has none.
    const VCEMEM_INFO* editBufferCategory() const;
    // The voice's buffer, null out of range or in a current category.
    uint8_t* voiceBuffer(int category, int voice) const;
    // The bytes of block `k` of a category inside its voice: from its offset to the next block.
    int32_t blockSpan(const VCEMEM_INFO& info, int k) const;
    // Voice image <-> current images of the category's blocks.
    void voiceFromImages(const VCEMEM_INFO& info, uint8_t* voice) const;
    enum ImageSet { CurrentImage = 1, AllImages = 7 };
    void voiceToImages(const VCEMEM_INFO& info, const uint8_t* voice, ImageSet images);
    // Position of the parameter at `address` in the voice; `repeat` -1 derives it from the address.
    int findPosition(int16_t category, int16_t voice, const uint8_t* address, int repeat, uint8_t*& position,
                     int16_t& stride, uint8_t& size) const;
    // The name field of a voice; null when the name address is not in the voice.
    uint8_t* nameField(int16_t category, int16_t voice, int& length) const;
    // Makes the voice's name unique in its category when another voice bears it.
    void makeNameUnique(int16_t category, int16_t voice);
    uint8_t* newVoice(int32_t size);

    int readCategory(CIniFileJob& ini, const QByteArray& section, int& adrLen);
    int readDuplicateBlocks(CIniFileJob& ini, int adrLen);
    int readTemplates(CIniFileJob& ini, int adrLen);

    QList<VCEMEM_INFO> m_categories;
    QList<VCEMEM_INIT_INFO> m_initVoices;
    QList<VCEMEM_DUPLICATE_ADRS> m_duplicates;
    CStrArray m_templateNames;
    QString m_path;
    CEditorBlk* m_pEditorBlk = nullptr;
    CMidiFormat* m_pMidiFormat = nullptr;
    CPrmCtrl* m_pPrmCtrl = nullptr;
    std::vector<std::unique_ptr<PARAM_INFO>> m_templates; // null where the template's section is missing
    QList<VCEMEM_MEM_INFO> m_memInfo;
    QByteArray m_tempVoice; // empty when no voice is set aside
    QByteArray m_editCache;
    // Every voice buffer the categories point to; swapping and moving voices moves only pointers.
    std::vector<std::unique_ptr<uint8_t[]>> m_voiceStore;
};
