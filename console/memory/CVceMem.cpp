/*
 * Builds the voice memory from a definition file and keeps it as flat byte buffers, one per voice,
 * laid out as the category's blocks placed end to end at offsets taken from the editor blocks'
 * memory sizes. InitSet must come before MakeList, because the layout is read through the editor
 * blocks and the MIDI-format address lengths. The edit buffer is the editor blocks' images, so
 * voices travel to and from it through voiceToImages and voiceFromImages, while parameters and
 * names inside a stored voice are found through findPosition. m_voiceStore owns every voice buffer
 * and the category lists hold raw pointers into it, so DeleteList or a new MakeList invalidates
 * any pointer handed out. Preset voices are persisted with QDataStream, and the memory-size checks
 * sum one value per voice against a category limit.
 */
#include "CVceMem.h"

#include "CEditorBlk.h"
#include "CHdr.h"
#include "CIniFileJob.h"
#include "CMem.h"
#include "CMidiFormat.h"
#include "CPlugInBoardBlk.h"
#include "CPrmCtrl.h"

#include <NS_Utilities.h>

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// Size of the char buffer that receives each category's section name from the category list in
// MakeList.
constexpr size_t kSectionNameSize = 64;
// Fill byte of name fields, and the terminator assumed when no editor blocks are set.
constexpr uint8_t kSpace = ' ';
// Candidates of a unique name carry a three-character number, 1 to 999.
constexpr int kNumberWidth = 3;
// With three characters the largest number that fits is 999, so a candidate name such as "Piano"
// becomes "Piano  1" through "Piano999".
constexpr int kLastNumber = 999;

// List items are keyed by their decimal index, so entries are read as "0", "1", "2" and so on.
QByteArray key(int n)
{
    return QByteArray::number(n);
}

// "type, address" of `length` bytes: the address read from the second token.
QByteArray addressToken(CIniFileJob& ini, int length)
{
    // Depends on the job's token cursor, so calls must follow FirstToken in the order the tokens
    // appear in the line.
    return CMem::HexToBytes(ini.NextToken(), length);
}

} // namespace

// Clearing the store frees every voice buffer; the editor blocks, templates and map set by InitSet
// are not released here.
CVceMem::~CVceMem()
{
    DeleteList();
}

// ---- Setup and layout -------------------------------------------------------------------------

void CVceMem::InitSet(CEditorBlk* blocks, CMidiFormat* templates, CPrmCtrl* map)
{
    // These pointers are kept but not owned. The temporary voice is dropped because its size
    // belongs to the previous layout.
    m_pEditorBlk = blocks;
    m_pMidiFormat = templates;
    m_pPrmCtrl = map;
    m_tempVoice.clear();
}

// Returns 1 on success and the job error on any failure. A failure part-way leaves the categories
// read so far in place, since the old list is deleted first.
int CVceMem::MakeList(const QString& path)
{
    DeleteList();
    m_path = path;
    CIniFileJob ini(path);
    int count = 0;
    // The category list section and its size item are required; without them nothing is built.
    if (!ini.Opened() || !ini.GetSection("voice_memory_category") || !ini.GetItem("size", count))
        return CIniFileJob::FileJobErr();

    QList<QByteArray> sections;
    for (int i = 0; i < count; ++i) {
        char name[kSectionNameSize];
        // All section names are collected first because readCategory moves the job to another
        // section.
        if (!ini.GetItem(key(i).constData(), name, sizeof name))
            return CIniFileJob::FileJobErr();
        sections.append(QByteArray(name));
    }

    // The duplicate blocks and the templates, read after all categories, take the address length
    // of the last category.
    int adrLen = 0;
    // A category that fails stops the build; the categories before it stay in the list.
    for (const QByteArray& section : sections) {
        if (!readCategory(ini, section, adrLen))
            return CIniFileJob::FileJobErr();
    }

    // Fills each stored voice with the current edit-buffer images. Current categories hold null
    // voices, so CopyFromEditBuff returns 0 for them and they are skipped.
    for (int c = 0; c < m_categories.size(); ++c) {
        for (int v = 0; v < m_categories.at(c).voices.size(); ++v)
            CopyFromEditBuff(int16_t(c), int16_t(v));
    }

    // Both readers use adrLen from the last category read, so the category loop must come first.
    if (!readDuplicateBlocks(ini, adrLen) || !readTemplates(ini, adrLen))
        return CIniFileJob::FileJobErr();

    // The initial voices are taken from the voices just filled, which at this point equal the edit
    // buffer.
    SetInitVoiceData(false);
    return 1;
}

// Returns 0 as soon as a required item is missing. Optional items keep the VCEMEM_INFO defaults,
// and adrLen is set from the category address's MIDI type for the caller's later readers.
int CVceMem::readCategory(CIniFileJob& ini, const QByteArray& section, int& adrLen)
{
    if (!ini.GetSection(section.constData()))
        return 0;
    VCEMEM_INFO info;
    int number = 0;
    QByteArray text;

    if (!ini.GetItem("current", number))
        return 0;
    // Any nonzero value counts as a current category, stored as 1.
    info.current = number != 0 ? 1 : 0;
    if (!ini.GetItem("name", info.name))
        return 0;

    if (!ini.GetItem(QByteArrayLiteral("voice_name_adrs"), text))
        return 0;
    // The name item reads as MIDI type, hex address, name length and a 16-bit number. The address
    // length comes from the name's own MIDI type, not from the category's.
    info.nameMidiType = uint8_t(CIniFileJob::DecimalOf(ini.FirstToken(text)));
    info.nameAddress = addressToken(ini, m_pMidiFormat ? m_pMidiFormat->GetAdrLen(info.nameMidiType) : 0);
    info.nameLength = uint8_t(CIniFileJob::DecimalOf(ini.NextToken()));
    info.nameNumber16 = uint16_t(CIniFileJob::DecimalOf(ini.NextToken()));

    if (!ini.GetItem(QByteArrayLiteral("voice_cate_adrs"), text))
        return 0;
    info.cateMidiType = uint8_t(CIniFileJob::DecimalOf(ini.FirstToken(text)));
    // This length is used for every block address of the category and is passed back for the
    // duplicate and template readers.
    adrLen = m_pMidiFormat ? m_pMidiFormat->GetAdrLen(info.cateMidiType) : 0;
    info.cateAddress = addressToken(ini, adrLen);
    info.cateNumber8 = uint8_t(CIniFileJob::DecimalOf(ini.NextToken()));
    info.cateNumber16 = uint16_t(CIniFileJob::DecimalOf(ini.NextToken()));

    if (!ini.GetItem("voice_num", number))
        return 0;
    info.voiceNum = uint8_t(number);
    if (!ini.GetItem("template", number))
        return 0;
    info.templateNo = uint8_t(number);
    if (!ini.GetItem("edit", number))
        return 0;
    // The value is cut to a byte before the test, so 256 reads as 0 and the category is not
    // editable.
    info.edit = uint8_t(number) != 0 ? 1 : 0;

    if (ini.GetItem("name_duplicate", number))
        info.nameDuplicate = number != 0 ? 1 : 0;
    if (ini.GetItem("voice_def_no", number))
        info.voiceDefNo = int16_t(number);
    if (ini.GetItem("preset_voice", number))
        info.presetVoice = number != 0 ? 1 : 0;
    if (ini.GetItem("bulk_out_list", number))
        info.bulkOutList = int16_t(number);
    if (ini.GetItem("voice_name_def_len", number))
        info.voiceNameDefLen = int16_t(number);

    int blocks = 0;
    if (!ini.GetItem("size", blocks))
        return 0;
    // Offsets accumulate block by block: memory sizes 32, unknown and 16 give offsets 0, 32 and
    // 32, and a voice size of 48.
    int32_t offset = 0;
    for (int k = 0; k < blocks; ++k) {
        if (!ini.GetItem(key(k), text))
            return 0;
        VCEMEM_ADRS block;
        block.midiType = int16_t(CIniFileJob::DecimalOf(ini.FirstToken(text)));
        block.address = addressToken(ini, adrLen);
        block.offset = offset;
        // A block the editor blocks do not know takes no room in the voice.
        BLK blk;
        if (m_pEditorBlk && m_pEditorBlk->GetBlk(block.midiType, reinterpret_cast<const uint8_t*>(block.address.constData()), blk))
            offset += std::max<int32_t>(blk.memSize, 0);
        info.blocks.append(block);
    }
    info.voiceSize = offset;

    // Current categories get one null pointer per voice and no storage. Others get zero-filled
    // buffers owned by m_voiceStore, and one failed allocation fails the whole category.
    for (int v = 0; v < info.voiceNum; ++v) {
        uint8_t* voice = nullptr;
        if (!info.current) {
            voice = newVoice(info.voiceSize);
            if (!voice)
                return 0;
        }
        info.voices.append(voice);
    }
    // m_categories and m_memInfo are appended in step, so one index addresses both lists.
    m_categories.append(info);

    VCEMEM_MEM_INFO memory;
    // The memory limit is taken only when both items are present; otherwise a default entry is
    // still appended to keep the indices aligned.
    if (ini.GetItem("MemoryMaxSize", number)) {
        if (ini.GetItem(QByteArrayLiteral("MemoryAddress"), text)) {
            memory.maxSize = number;
            memory.midiType = int16_t(CIniFileJob::DecimalOf(ini.FirstToken(text)));
            memory.address = addressToken(ini, adrLen);
        }
    }
    m_memInfo.append(memory);
    return 1;
}

// A missing section is not an error and leaves no duplicate pairs. The count is cut to a byte, so
// 300 reads as 44.
int CVceMem::readDuplicateBlocks(CIniFileJob& ini, int adrLen)
{
    if (!ini.GetSection("duplicate_blk"))
        return 1;
    int count = 0;
    if (!ini.GetItem("size", count))
        return 0;
    count = uint8_t(count);
    int32_t offset = 0;
    for (int i = 0; i < count; ++i) {
        QByteArray text;
        if (!ini.GetItem(key(i), text))
            return 0;
        VCEMEM_DUPLICATE_ADRS pair;
        pair.midiType = int16_t(CIniFileJob::DecimalOf(ini.FirstToken(text)));
        pair.addressA = addressToken(ini, adrLen);
        pair.addressB = addressToken(ini, adrLen);
        // Offsets accumulate from the memory size of the first address's block.
        pair.offset = offset;
        BLK blk;
        if (m_pEditorBlk && m_pEditorBlk->GetBlk(pair.midiType, reinterpret_cast<const uint8_t*>(pair.addressA.constData()), blk))
            offset += blk.memSize;
        m_duplicates.append(pair);
    }
    return 1;
}

// The template list is required, unlike the duplicate list, and its count is cut to a byte.
int CVceMem::readTemplates(CIniFileJob& ini, int adrLen)
{
    static const char kTemplateList[] = "voice_memory_template";
    int count = 0;
    if (!ini.GetSection(kTemplateList) || !ini.GetItem("size", count))
        return 0;
    count = uint8_t(count);
    m_templateNames.clear();
    m_templates.clear();
    for (int i = 0; i < count; ++i) {
        QString name;
        if (!ini.GetItem(key(i).constData(), name))
            return 0;
        m_templateNames.append(name);
    }
    for (const QString& name : std::as_const(m_templateNames)) {
        // Template sections bear short names that other lists use too; the first one after the
        // list is this list's.
        if (!ini.GetSection(name, QString::fromLatin1(kTemplateList))) {
            // The null entry keeps m_templates aligned with m_templateNames, so
            // GetWriteParamInfo(n) still matches the n-th name.
            m_templates.push_back(nullptr);
            continue;
        }
        int entries = 0;
        if (!ini.GetItem("size", entries))
            return 0;
        auto info = std::make_unique<PARAM_INFO>();
        for (int e = 0; e < entries; ++e) {
            QByteArray text;
            if (!ini.GetItem(key(e), text))
                return 0;
            PARAM_BLKADRINFO entry;
            // Each entry reads as MIDI type, four hex addresses (first, last and two range
            // addresses), then a decimal step.
            entry.midiType = int16_t(CIniFileJob::DecimalOf(ini.FirstToken(text)));
            entry.first = addressToken(ini, adrLen);
            entry.last = addressToken(ini, adrLen);
            entry.range1 = addressToken(ini, adrLen);
            entry.range2 = addressToken(ini, adrLen);
            entry.step = CIniFileJob::DecimalOf(ini.NextToken());
            info->entries.append(entry);
        }
        m_templates.push_back(std::move(info));
    }
    return 1;
}

// Clearing m_voiceStore frees all voice buffers, so pointers from GetVoiceMem, GetVoiceCateAdrs or
// the category lists must not be used afterwards.
void CVceMem::DeleteList()
{
    m_categories.clear();
    m_initVoices.clear();
    m_duplicates.clear();
    m_templateNames.clear();
    m_templates.clear();
    m_memInfo.clear();
    m_tempVoice.clear();
    m_editCache.clear();
    m_voiceStore.clear();
}

uint8_t* CVceMem::newVoice(int32_t size)
{
    // The trailing () zero-fills the buffer, and a size of 0 or less still allocates one byte. On
    // allocation failure it returns null instead of throwing.
    std::unique_ptr<uint8_t[]> voice(new (std::nothrow) uint8_t[size_t(std::max<int32_t>(size, 1))]());
    if (!voice)
        return nullptr;
    m_voiceStore.push_back(std::move(voice));
    return m_voiceStore.back().get();
}

VCEMEM_CATEGORYINFO CVceMem::GetVoiceMemCategoryInfo(int category) const
{
    // An invalid category returns the summary as default-constructed.
    VCEMEM_CATEGORYINFO summary;
    if (!validCategory(category))
        return summary;
    const VCEMEM_INFO& info = m_categories.at(category);
    // The name is cut to one byte less than the field so that room is left at the end.
    const QByteArray name = info.name.toLatin1().left(int(sizeof summary.name) - 1);
    std::memcpy(summary.name, name.constData(), size_t(name.size()));
    summary.templateNo = info.templateNo;
    summary.voiceNum = info.voiceNum;
    summary.edit = info.edit;
    summary.nameLength = info.nameLength;
    return summary;
}

VCEMEM_INFO CVceMem::GetVoiceMemInfo(int category) const
{
    // Returns a copy; an invalid category gives a default VCEMEM_INFO.
    return validCategory(category) ? m_categories.at(category) : VCEMEM_INFO();
}

const PARAM_INFO* CVceMem::GetWriteParamInfo(int n) const
{
    // Null both for an index out of range and for a template whose section was not found.
    return (n >= 0 && size_t(n) < m_templates.size()) ? m_templates[size_t(n)].get() : nullptr;
}

const uint8_t* CVceMem::GetVoiceCateAdrs(int16_t category) const
{
    if (!validCategory(category))
        return nullptr;
    // Points into the category's address bytes and stays valid until the list is rebuilt or
    // deleted.
    return reinterpret_cast<const uint8_t*>(m_categories.at(category).cateAddress.constData());
}

int CVceMem::IsPresetVoiceCategory(int16_t category) const
{
    return validCategory(category) ? m_categories.at(category).presetVoice : 0;
}

int16_t CVceMem::GetBulkOutListNo(int16_t category) const
{
    // -1 marks an invalid category.
    return validCategory(category) ? m_categories.at(category).bulkOutList : int16_t(-1);
}

// ---- Voices and the edit buffer ---------------------------------------------------------------

uint8_t* CVceMem::voiceBuffer(int category, int voice) const
{
    // Null for an invalid category, a voice index out of range, or any voice of a current
    // category, whose pointers are null.
    if (!validCategory(category))
        return nullptr;
    const VCEMEM_INFO& info = m_categories.at(category);
    return (voice >= 0 && voice < info.voices.size()) ? info.voices.at(voice) : nullptr;
}

uint8_t* CVceMem::GetVoiceMem(int16_t category, int16_t voice, int* size) const
{
    if (!validCategory(category))
        return nullptr;
    // The size is reported even when the voice index is invalid and the result is null.
    if (size)
        *size = m_categories.at(category).voiceSize;
    return voiceBuffer(category, voice);
}

int32_t CVceMem::blockSpan(const VCEMEM_INFO& info, int k) const
{
    // The span runs to the next block's offset or to the voice end; with offsets 0 and 32 and a
    // voice size of 48, block 1 spans 16 bytes.
    const int32_t end = k + 1 < info.blocks.size() ? info.blocks.at(k + 1).offset : info.voiceSize;
    return std::max<int32_t>(end - info.blocks.at(k).offset, 0);
}

void CVceMem::voiceFromImages(const VCEMEM_INFO& info, uint8_t* voice) const
{
    if (!m_pEditorBlk || !voice)
        return;
    for (int k = 0; k < info.blocks.size(); ++k) {
        const VCEMEM_ADRS& block = info.blocks.at(k);
        BLK blk;
        if (!m_pEditorBlk->GetBlk(block.midiType, reinterpret_cast<const uint8_t*>(block.address.constData()), blk)
            || !blk.curImage)
            continue;
        // Taking the smaller of memory size and span keeps a block from overwriting the next one.
        // Blocks without a current image are skipped.
        const int32_t length = std::min(blk.memSize, blockSpan(info, k));
        if (length > 0)
            std::memcpy(voice + block.offset, blk.curImage, size_t(length));
    }
}

// CurrentImage writes only the current images; AllImages also writes the default and compare
// images.
void CVceMem::voiceToImages(const VCEMEM_INFO& info, const uint8_t* voice, ImageSet images)
{
    if (!m_pEditorBlk || !voice)
        return;
    for (int k = 0; k < info.blocks.size(); ++k) {
        const VCEMEM_ADRS& block = info.blocks.at(k);
        BLK blk;
        if (!m_pEditorBlk->GetBlk(block.midiType, reinterpret_cast<const uint8_t*>(block.address.constData()), blk))
            continue;
        const int32_t length = std::min(blk.memSize, blockSpan(info, k));
        if (length <= 0)
            continue;
        for (uint8_t* image : {blk.curImage, images == AllImages ? blk.defImage : nullptr,
                               images == AllImages ? blk.cmpImage : nullptr}) {
            if (image)
                std::memcpy(image, voice + block.offset, size_t(length));
        }
    }
}

int CVceMem::CopyToEditBuff(int16_t category, int16_t voice, bool all)
{
    const uint8_t* buffer = voiceBuffer(category, voice);
    if (!buffer)
        return 0;
    voiceToImages(m_categories.at(category), buffer, all ? AllImages : CurrentImage);
    // Copies each duplicate's second block onto its first so that both halves of a pair agree
    // after the load.
    CheckDuplicateBlk(true);
    return 1;
}

int CVceMem::CopyFromEditBuff(int16_t category, int16_t voice)
{
    uint8_t* buffer = voiceBuffer(category, voice);
    if (!buffer)
        return 0;
    voiceFromImages(m_categories.at(category), buffer);
    return 1;
}

// The output is zero-filled to the voice size first, so bytes of blocks the editor blocks don't
// know stay 0. No voice buffer is needed, so current categories work too.
int CVceMem::CopyTempBuff(int16_t category, QByteArray* out) const
{
    if (!out || !validCategory(category))
        return 0;
    const VCEMEM_INFO& info = m_categories.at(category);
    out->fill('\0', info.voiceSize);
    voiceFromImages(info, reinterpret_cast<uint8_t*>(out->data()));
    return 1;
}

int CVceMem::CopyToTempBuff(int16_t category, const QByteArray* in)
{
    if (!in || !validCategory(category))
        return 0;
    const VCEMEM_INFO& info = m_categories.at(category);
    // Refused for current categories, and for input whose size is not exactly the category's voice
    // size.
    if (info.current || in->size() != info.voiceSize)
        return 0;
    voiceToImages(info, reinterpret_cast<const uint8_t*>(in->constData()), CurrentImage);
    return 1;
}

const VCEMEM_INFO* CVceMem::editBufferCategory() const
{
    if (!m_pPrmCtrl)
        return nullptr;
    int16_t bank = 0;
    int16_t category = 0;
    int16_t voice = 0;
    // Only the category is used; the bank and voice numbers are ignored.
    m_pPrmCtrl->GetEditBufferInfo(bank, category, voice);
    return validCategory(category) ? &m_categories.at(category) : nullptr;
}

// The layout is the voice image followed by the plug-in board data; a null out writes to the
// internal cache.
void CVceMem::cacheEditBuffer(QByteArray* out, bool boards)
{
    const VCEMEM_INFO* edit = editBufferCategory();
    if (!edit)
        return;
    const VCEMEM_INFO& info = *edit;
    QByteArray* target = out ? out : &m_editCache;

    QByteArray boardData;
    if (boards)
        m_pPrmCtrl->GetPlugInBoardBlk()->cacheEditBuffer(&boardData);
    // fill resizes the target to the voice size, discarding older contents before the board data
    // is appended.
    target->fill('\0', info.voiceSize);
    target->append(boardData);
    voiceFromImages(info, reinterpret_cast<uint8_t*>(target->data()));
}

// Nothing is restored unless the source size equals the voice size plus the board table's total
// size: with 48 and 20, a 68-byte source gives its first 48 bytes to the images and the last 20 to
// the board table.
void CVceMem::restoreEditBuffer(const QByteArray* in, bool boards)
{
    const VCEMEM_INFO* edit = editBufferCategory();
    if (!edit)
        return;
    const VCEMEM_INFO& info = *edit;
    const QByteArray* source = in ? in : &m_editCache;
    CPlugInBoardBlk* boardTable = m_pPrmCtrl->GetPlugInBoardBlk();
    const int32_t boardSize = boards ? boardTable->GetTotalBlkSize() : 0;
    if (source->size() != qsizetype(info.voiceSize) + boardSize)
        return;

    if (boards)
        m_pPrmCtrl->SelectPlugInBoard(-1, false);
    voiceToImages(info, reinterpret_cast<const uint8_t*>(source->constData()), CurrentImage);
    if (boards && boardSize != 0) {
        const QByteArray rest = source->mid(info.voiceSize);
        boardTable->restoreEditBuffer(&rest);
    }
}

// toMirror copies the second block onto the first, current and compare images both; otherwise the
// first block's current image is copied onto the second. The length is the smaller of the two
// memory sizes.
void CVceMem::CheckDuplicateBlk(bool toMirror)
{
    if (!m_pEditorBlk)
        return;
    for (const VCEMEM_DUPLICATE_ADRS& pair : std::as_const(m_duplicates)) {
        BLK a;
        BLK b;
        if (!m_pEditorBlk->GetBlk(pair.midiType, reinterpret_cast<const uint8_t*>(pair.addressA.constData()), a)
            || !m_pEditorBlk->GetBlk(pair.midiType, reinterpret_cast<const uint8_t*>(pair.addressB.constData()), b))
            continue;
        const int32_t length = std::min(a.memSize, b.memSize);
        if (length <= 0)
            continue;
        if (toMirror) {
            if (a.curImage && b.curImage)
                std::memmove(a.curImage, b.curImage, size_t(length));
            if (a.cmpImage && b.cmpImage)
                std::memmove(a.cmpImage, b.cmpImage, size_t(length));
        } else if (a.curImage && b.curImage) {
            std::memmove(b.curImage, a.curImage, size_t(length));
        }
    }
}

// Rewrites the address in place to the partner of the first pair whose type and first length bytes
// match: the second becomes the first with toMirror, the reverse without.
void CVceMem::CheckDuplicateAdrs(int midiType, uint8_t* address, int length, bool toMirror) const
{
    if (!address || length <= 0)
        return;
    for (const VCEMEM_DUPLICATE_ADRS& pair : m_duplicates) {
        if (pair.midiType != midiType)
            continue;
        const QByteArray& match = toMirror ? pair.addressB : pair.addressA;
        const QByteArray& other = toMirror ? pair.addressA : pair.addressB;
        if (match.size() < length || other.size() < length || std::memcmp(match.constData(), address, size_t(length)) != 0)
            continue;
        std::memcpy(address, other.constData(), size_t(length));
        return;
    }
}

// ---- Parameter positions inside a stored voice ------------------------------------------------

int CVceMem::findPosition(int16_t category, int16_t voice, const uint8_t* address, int repeat, uint8_t*& position,
                          int16_t& stride, uint8_t& size) const
{
    uint8_t* buffer = voiceBuffer(category, voice);
    if (!buffer || !address || !m_pEditorBlk || !m_pMidiFormat)
        return 0;
    const VCEMEM_INFO& info = m_categories.at(category);
    // The first block whose editor block resolves and holds the address gives the position; blocks
    // where the base address or parameter lookup fails are skipped.
    for (const VCEMEM_ADRS& block : info.blocks) {
        BLK blk;
        if (!m_pEditorBlk->GetBlk(block.midiType, reinterpret_cast<const uint8_t*>(block.address.constData()), blk))
            continue;
        const int length = m_pMidiFormat->GetAdrLen(block.midiType);
        // A block type with no address length ends the whole search with 0.
        if (length == 0)
            return 0;
        QByteArray base(length, '\0');
        BLKPRM prm;
        if (!m_pEditorBlk->GetBassAdrs(address, blk, reinterpret_cast<uint8_t*>(base.data()))
            || !m_pEditorBlk->GetBlkPrm(block.midiType, address, prm))
            continue;

        // A negative repeat means the repeat is derived from the address through the block's range
        // info.
        int64_t index = repeat;
        if (repeat < 0) {
            if (!blk.adrsInfo || prm.rangeIndex >= blk.adrsInfoSize)
                return 0;
            index = CEditorBlk::GetRepeatCount(address, length, blk.adrsInfo[prm.rangeIndex]);
        }
        // Voice blocks lay their repeats one parameter-line count apart.
        const int64_t at = int64_t(block.offset) + index * blk.lineCount + prm.offset;
        if (at < 0 || at + prm.size > info.voiceSize)
            return 0;
        position = buffer + at;
        // The stride reported is the block's parameter-line count.
        stride = blk.lineCount;
        size = prm.size;
        return 1;
    }
    return 0;
}

int CVceMem::GetAdrsPos(int16_t category, int16_t voice, const uint8_t* address, uint8_t*& position,
                        int16_t& stride, uint8_t& size) const
{
    return findPosition(category, voice, address, -1, position, stride, size);
}

int CVceMem::GetAdrsPos(int16_t category, int16_t voice, const uint8_t* address, int repeat, uint8_t*& position,
                        int16_t& stride, uint8_t& size) const
{
    // An explicit repeat must be non-negative, since a negative one would make findPosition derive
    // it from the address.
    if (repeat < 0)
        return 0;
    return findPosition(category, voice, address, repeat, position, stride, size);
}

int CVceMem::GetData(int16_t category, int16_t voice, const uint8_t* address, uint8_t*& position, uint8_t& size,
                     int16_t& stride, bool viaDuplicate, int length) const
{
    if (GetAdrsPos(category, voice, address, position, stride, size))
        return 1;
    // When the address is not found directly, it is looked up as the first address of a duplicate
    // pair of exactly length bytes, and the pair's second address is resolved instead; only the
    // first matching pair is tried.
    if (!viaDuplicate || !address || length <= 0)
        return 0;
    for (const VCEMEM_DUPLICATE_ADRS& pair : m_duplicates) {
        if (pair.addressA.size() == length && pair.addressB.size() == length
            && std::memcmp(pair.addressA.constData(), address, size_t(length)) == 0)
            return GetAdrsPos(category, voice, reinterpret_cast<const uint8_t*>(pair.addressB.constData()), position,
                              stride, size);
    }
    return 0;
}

int CVceMem::GetData(int16_t category, int16_t voice, const uint8_t* address, int repeat, uint8_t*& position,
                     uint8_t& size, int16_t& stride) const
{
    return GetAdrsPos(category, voice, address, repeat, position, stride, size);
}

int CVceMem::SetBulk(int16_t category, int16_t voice, const uint8_t* address, const uint8_t* bytes)
{
    bool changed = false;
    // This form throws the change flag away.
    return SetBulk(category, voice, address, bytes, changed);
}

int CVceMem::SetBulk(int16_t category, int16_t voice, const uint8_t* address, const uint8_t* bytes, bool& changed)
{
    uint8_t* position = nullptr;
    int16_t stride = 0;
    uint8_t size = 0;
    if (!bytes || !GetAdrsPos(category, voice, address, position, stride, size))
        return 0;
    // A block's data runs for its parameter-line count from the position; none of it may fall
    // past the voice.
    const uint8_t* end = voiceBuffer(category, voice) + m_categories.at(category).voiceSize;
    if (stride < 0 || position + stride > end)
        return 0;
    // changed is true when any of the stride bytes differ from what was stored before the write.
    changed = std::memcmp(position, bytes, size_t(stride)) != 0;
    std::memcpy(position, bytes, size_t(stride));
    return 1;
}

int CVceMem::SetData(int16_t category, int16_t voice, const uint8_t* address, const uint8_t* bytes, uint8_t& size,
                     int16_t& stride)
{
    uint8_t* position = nullptr;
    if (!bytes || !GetAdrsPos(category, voice, address, position, stride, size))
        return 0;
    // Writes the parameter's size in bytes, which findPosition has already checked against the
    // voice end.
    std::memcpy(position, bytes, size);
    return 1;
}

// ---- Names ------------------------------------------------------------------------------------

uint8_t* CVceMem::nameField(int16_t category, int16_t voice, int& length) const
{
    uint8_t* position = nullptr;
    uint8_t size = 0;
    int16_t stride = 0;
    if (!validCategory(category))
        return nullptr;
    const VCEMEM_INFO& info = m_categories.at(category);
    if (!GetData(category, voice, reinterpret_cast<const uint8_t*>(info.nameAddress.constData()), position, size,
                 stride))
        return nullptr;
    // The length is cut to the bytes left in the voice: a name length of 10 with 6 bytes left
    // gives 6.
    const int64_t room = voiceBuffer(category, voice) + info.voiceSize - position;
    length = int(std::min<int64_t>(info.nameLength, room));
    return position;
}

QString CVceMem::GetVoiceName(int16_t category, int16_t voice) const
{
    int length = 0;
    const uint8_t* field = nameField(category, voice, length);
    if (!field)
        return QString();
    int used = 0;
    // The name ends at the first zero byte or at the field length.
    while (used < length && field[used] != 0)
        ++used;
    QString name = QString::fromLatin1(reinterpret_cast<const char*>(field), used);
    const uint8_t terminator = m_pEditorBlk ? m_pEditorBlk->GetVoiceNameTerminator() : kSpace;
    // Trailing spaces are trimmed only when the terminator is a space, so "Piano     " reads as
    // "Piano".
    if (terminator == kSpace) {
        while (name.endsWith(QLatin1Char(' ')))
            name.chop(1);
    }
    return name;
}

int CVceMem::SetVoiceName(int16_t category, int16_t voice, const QString& name)
{
    int length = 0;
    uint8_t* field = nameField(category, voice, length);
    if (!field)
        return 0;
    // Characters outside Latin-1 are converted by toLatin1 before the cut to the field length.
    QByteArray text = name.toLatin1().left(length);
    const uint8_t terminator = m_pEditorBlk ? m_pEditorBlk->GetVoiceNameTerminator() : kSpace;
    if (terminator == kSpace) {
        while (text.endsWith(' '))
            text.chop(1);
    }
    // The field is space-filled and the terminator placed right after the text when room is left:
    // "Bass" in 10 bytes gives four letters, the terminator and five spaces.
    std::memset(field, kSpace, size_t(length));
    std::memcpy(field, text.constData(), size_t(text.size()));
    if (text.size() < length)
        field[text.size()] = terminator;
    return 1;
}

int CVceMem::FindVoiceName(int16_t category, const QString& name, int skip) const
{
    // A category that allows duplicate names reports every name as unused.
    if (!validCategory(category) || m_categories.at(category).nameDuplicate)
        return 0;
    const VCEMEM_INFO& info = m_categories.at(category);
    for (int v = 0; v < info.voices.size(); ++v) {
        // skip excludes the voice being renamed; null voices, as in current categories, are never
        // compared.
        if (v == skip || !info.voices.at(v))
            continue;
        // Names are compared case-insensitively, so "piano" clashes with "PIANO".
        if (GetVoiceName(category, int16_t(v)).compare(name, Qt::CaseInsensitive) == 0)
            return 1;
    }
    return 0;
}

int CVceMem::ChangeVoiceName(int16_t category, QString& name, int maxLength) const
{
    QString base = name;
    // With a maximum below the number's width the whole base goes, never more.
    if (base.size() + kNumberWidth > maxLength)
        base = base.left(std::max(maxLength - kNumberWidth, 0));
    for (int n = 1; n <= kLastNumber; ++n) {
        const QString candidate = base + QStringLiteral("%1").arg(n, kNumberWidth, 10, QLatin1Char(' '));
        if (!FindVoiceName(category, candidate, -1)) {
            name = candidate;
            return 1;
        }
    }
    // 0 when all 999 candidates are taken; the name is then left unchanged.
    return 0;
}

// ---- Copying, moving and initialising voices --------------------------------------------------

int CVceMem::SwapVoiceMem(int16_t category, int16_t voice1, int16_t voice2)
{
    if (!validCategory(category))
        return 0;
    QList<uint8_t*>& voices = m_categories[category].voices;
    if (voice1 < 0 || voice1 >= voices.size() || voice2 < 0 || voice2 >= voices.size())
        return 0;
    // Swaps the pointers, not the bytes, so no voice data is copied.
    voices.swapItemsAt(voice1, voice2);
    return 1;
}

int CVceMem::CopyVoiceMem(int16_t fromCategory, int16_t fromVoice, int16_t toCategory, int16_t toVoice)
{
    const uint8_t* source = voiceBuffer(fromCategory, fromVoice);
    uint8_t* target = voiceBuffer(toCategory, toVoice);
    if (!source || !target)
        return 0;
    // The source category's size is copied; memmove allows source and target to be the same voice.
    const int32_t size = m_categories.at(fromCategory).voiceSize;
    // A smaller destination voice cannot take the source; copying it would run past the buffer.
    if (m_categories.at(toCategory).voiceSize < size)
        return 0;
    std::memmove(target, source, size_t(size));
    return 1;
}

// The first argument is ignored. The image must hold at least the destination's voice size, and
// the copied name is then made unique.
int CVceMem::CopyVoiceMem(int16_t, const uint8_t* image, int16_t toCategory, int16_t toVoice)
{
    uint8_t* target = voiceBuffer(toCategory, toVoice);
    if (!image || !target)
        return 0;
    std::memmove(target, image, size_t(m_categories.at(toCategory).voiceSize));
    makeNameUnique(toCategory, toVoice);
    return 1;
}

void CVceMem::makeNameUnique(int16_t category, int16_t voice)
{
    QString name = GetVoiceName(category, voice);
    // Nothing changes when no other voice uses the name, or when no free numbered name exists.
    if (!FindVoiceName(category, name, voice))
        return;
    if (ChangeVoiceName(category, name, m_categories.at(category).nameLength))
        SetVoiceName(category, voice, name);
}

void CVceMem::MoveVoiceMem(int category, int from, int to, int count)
{
    if (!validCategory(category))
        return;
    QList<uint8_t*>& voices = m_categories[category].voices;
    const int total = int(voices.size());
    // The run of count voices must lie inside the list, and the target may be anything from 0 to
    // the list size.
    if (count <= 0 || from < 0 || count > total - from || to < 0 || to > total)
        return;
    // A target inside the run or right after it leaves the order unchanged.
    if (to >= from && to <= from + count)
        return;
    // to is an insertion point in the original order: in A B C D E F, from 1, count 2, to 5 gives
    // A D E B C F, with the run placed before F.
    const QList<uint8_t*> run = voices.mid(from, count);
    if (to < from) {
        for (int i = from - 1; i >= to; --i)
            voices[i + count] = voices.at(i);
        for (int i = 0; i < count; ++i)
            voices[to + i] = run.at(i);
    } else {
        for (int i = from + count; i < to; ++i)
            voices[i - count] = voices.at(i);
        for (int i = 0; i < count; ++i)
            voices[to - count + i] = run.at(i);
    }
}

const uint8_t* CVceMem::GetInitVoiceData(int16_t category) const
{
    // Only editable categories have an entry, so others return null.
    for (const VCEMEM_INIT_INFO& entry : m_initVoices) {
        if (entry.category == category)
            return reinterpret_cast<const uint8_t*>(entry.image.constData());
    }
    return nullptr;
}

int CVceMem::InitVoiceMem(int16_t category, int16_t voice)
{
    const uint8_t* image = GetInitVoiceData(category);
    uint8_t* target = voiceBuffer(category, voice);
    if (!image || !target)
        return 0;
    const VCEMEM_INFO& info = m_categories.at(category);
    // The initial image holds exactly the voice size, as SetInitVoiceData builds it.
    std::memcpy(target, image, size_t(info.voiceSize));
    // A default name length of -1 keeps the copied name; any other value cuts it to that length,
    // with negatives counting as 0.
    if (info.voiceNameDefLen != -1) {
        const QString name = GetVoiceName(category, voice);
        const int cut = std::max<int>(info.voiceNameDefLen, 0);
        if (name.size() > cut)
            SetVoiceName(category, voice, name.left(cut));
    }
    makeNameUnique(category, voice);
    return 1;
}

void CVceMem::SetInitVoiceData(bool fromDefaultVoice)
{
    // With true, existing entries are refreshed from each category's default voice; entries whose
    // default is -1 or whose voice is null keep their image.
    if (fromDefaultVoice) {
        for (VCEMEM_INIT_INFO& entry : m_initVoices) {
            const VCEMEM_INFO& info = m_categories.at(entry.category);
            const uint8_t* source = info.voiceDefNo == -1 ? nullptr : voiceBuffer(entry.category, info.voiceDefNo);
            if (source)
                std::memcpy(entry.image.data(), source, size_t(std::min<qsizetype>(entry.image.size(), info.voiceSize)));
        }
        return;
    }
    // With false, the entries are rebuilt for every editable category.
    m_initVoices.clear();
    for (int c = 0; c < m_categories.size(); ++c) {
        const VCEMEM_INFO& info = m_categories.at(c);
        if (!info.edit)
            continue;
        VCEMEM_INIT_INFO entry;
        entry.category = c;
        // A current category keeps no voice of its own: the edit buffer is its first voice.
        if (const uint8_t* first = voiceBuffer(c, 0))
            entry.image = QByteArray(reinterpret_cast<const char*>(first), info.voiceSize);
        else
            CopyTempBuff(int16_t(c), &entry.image);
        m_initVoices.append(entry);
    }
}

int CVceMem::MakeTempData(int category, int voice)
{
    const uint8_t* source = voiceBuffer(category, voice);
    if (!source)
        return 0;
    // The snapshot holds one voice and lasts until CopyTempData, DeleteTempData, InitSet or
    // DeleteList.
    m_tempVoice = QByteArray(reinterpret_cast<const char*>(source), m_categories.at(category).voiceSize);
    return 1;
}

int CVceMem::CopyTempData(int category, int voice)
{
    uint8_t* target = voiceBuffer(category, voice);
    // The snapshot may go into any voice at least as large as it; it is used once, then cleared.
    if (!target || m_tempVoice.isEmpty() || m_tempVoice.size() > m_categories.at(category).voiceSize)
        return 0;
    std::memcpy(target, m_tempVoice.constData(), size_t(m_tempVoice.size()));
    m_tempVoice.clear();
    return 1;
}

void CVceMem::DeleteTempData()
{
    m_tempVoice.clear();
}

// ---- Preset voices ----------------------------------------------------------------------------

namespace {

// The preset file lives below the module folder, whose components may be spelt in another case
// than the map builds them; a file not there yet is written into the folder that is.
QString resolvedForWriting(const QString& path)
{
    // An existing file is written where it is found.
    const QString resolved = NS_Utilities::resolveCaseInsensitive(path);
    if (QFileInfo::exists(resolved))
        return resolved;
    const QFileInfo info(path);
    return QDir(NS_Utilities::resolveCaseInsensitive(info.path())).filePath(info.fileName());
}

void prepare(QDataStream& stream)
{
    // The fixed version and byte order make the load read the same layout the store wrote.
    stream.setVersion(QDataStream::Qt_6_0);
    stream.setByteOrder(QDataStream::BigEndian);
}

} // namespace

bool CVceMem::StorePresetVoiceData(const QString& path) const
{
    // QSaveFile replaces the file only on commit, so a failed write leaves the previous file in
    // place.
    QSaveFile file(resolvedForWriting(path));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QDataStream stream(&file);
    prepare(stream);
    for (int c = 0; c < m_categories.size(); ++c) {
        const VCEMEM_INFO& info = m_categories.at(c);
        if (!info.presetVoice)
            continue;
        // Each preset category starts with its index, voice size and voice count, then each voice
        // follows with its length ahead of it.
        stream << qint32(c) << qint32(info.voiceSize) << qint8(info.voiceNum);
        const QByteArray empty(info.voiceSize, '\0');
        for (int v = 0; v < info.voices.size(); ++v) {
            const uint8_t* voice = info.voices.at(v);
            stream << quint32(info.voiceSize);
            // Null voices, as in current categories, are written as zeros so the layout stays
            // fixed.
            stream.writeRawData(voice ? reinterpret_cast<const char*>(voice) : empty.constData(), info.voiceSize);
        }
    }
    if (stream.status() != QDataStream::Ok) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool CVceMem::LoadPresetVoiceData(const QString& path)
{
    QFile file(NS_Utilities::resolveCaseInsensitive(path));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QDataStream stream(&file);
    prepare(stream);
    // The stored layout must match the current one category by category: index, size and count, or
    // the load stops with false.
    for (int c = 0; c < m_categories.size(); ++c) {
        const VCEMEM_INFO& info = m_categories.at(c);
        if (!info.presetVoice)
            continue;
        qint32 index = 0;
        qint32 size = 0;
        // Written as one signed byte; read unsigned so that banks of 128 to 255 voices match.
        quint8 count = 0;
        stream >> index >> size >> count;
        if (stream.status() != QDataStream::Ok || index != c || size != info.voiceSize || count != info.voiceNum)
            return false;
        // Each voice is read into this scratch first, so a short read leaves the current voice
        // untouched; voices loaded before a failure stay overwritten.
        QByteArray image(info.voiceSize, '\0');
        for (int v = 0; v < info.voiceNum; ++v) {
            quint32 bytes = 0;
            stream >> bytes;
            if (stream.status() != QDataStream::Ok || bytes != quint32(info.voiceSize))
                return false;
            if (stream.readRawData(image.data(), info.voiceSize) != info.voiceSize)
                return false;
            if (uint8_t* voice = voiceBuffer(c, v))
                std::memcpy(voice, image.constData(), size_t(info.voiceSize));
        }
    }
    return true;
}

// ---- Memory size ------------------------------------------------------------------------------

bool CVceMem::IsMemoryCheck(int16_t category) const
{
    if (category < 0 || category >= m_memInfo.size())
        return false;
    const VCEMEM_MEM_INFO& memory = m_memInfo.at(category);
    // A category is checked only when it has a nonzero maximum and a memory address.
    return memory.maxSize != 0 && !memory.address.isEmpty();
}

int32_t CVceMem::GetMemoryCateMaxSize(int16_t category) const
{
    return IsMemoryCheck(category) ? m_memInfo.at(category).maxSize : 0;
}

int32_t CVceMem::GetMemorySize(int16_t category, int16_t voice, const uint8_t* address, int) const
{
    uint8_t* position = nullptr;
    uint8_t size = 0;
    int16_t stride = 0;
    if (!m_pPrmCtrl || !GetData(category, voice, address, position, size, stride))
        return 0;
    // Reads the value stored at the address through the map; 0 when the address is not in the
    // voice. The last argument is ignored.
    return m_pPrmCtrl->GetData(position, size);
}

int32_t CVceMem::GetMemoryCateSize(int16_t category) const
{
    if (!IsMemoryCheck(category))
        return 0;
    const VCEMEM_MEM_INFO& memory = m_memInfo.at(category);
    // The MIDI type goes into the upper 16 bits, so type 3 gives 0x30000.
    const int typeWord = int(uint32_t(uint16_t(memory.midiType)) << 16);
    int64_t sum = 0;
    for (int v = 0; v < m_categories.at(category).voices.size(); ++v)
        sum += GetMemorySize(category, int16_t(v), reinterpret_cast<const uint8_t*>(memory.address.constData()),
                             typeWord);
    // Summed in 64 bits and clamped so that many large values cannot wrap.
    return int32_t(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
}

bool CVceMem::IsMemoryFull(int16_t category) const
{
    if (!IsMemoryCheck(category))
        return false;
    const VCEMEM_MEM_INFO& memory = m_memInfo.at(category);
    const int typeWord = int(uint32_t(uint16_t(memory.midiType)) << 16);
    int64_t sum = 0;
    for (int v = 0; v < m_categories.at(category).voices.size(); ++v) {
        sum += GetMemorySize(category, int16_t(v), reinterpret_cast<const uint8_t*>(memory.address.constData()),
                             typeWord);
        // Stops at the first voice that takes the running sum past the maximum; a sum equal to the
        // maximum is not full.
        if (sum > memory.maxSize)
            return true;
    }
    return false;
}

bool CVceMem::IsMemoryAddress(int category, const LIBHDRDATA* column) const
{
    if (!column || category < 0 || category >= m_memInfo.size() || !IsMemoryCheck(int16_t(category)))
        return false;
    const QByteArray& address = m_memInfo.at(category).address;
    // The column's address must start with the category's memory address, and its address length
    // must equal that address's size.
    return column->addressLength == address.size() && column->address.size() >= address.size()
        && std::memcmp(column->address.constData(), address.constData(), size_t(address.size())) == 0;
}
