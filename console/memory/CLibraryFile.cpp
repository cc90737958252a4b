/*
 * Builds and parses the byte image of a library file for one CPrmCtrl map, using offsets and sizes
 * read from the map's definition file. Saving fills a zeroed image with the header texts, the
 * directory of voice names and each voice's blocks taken from voice memory, then writes the image
 * out. Loading reads a file, stream or buffer into the image, checks the header, and copies every
 * bank into voice memory; a converter is tried when the header does not match. When the layout
 * names the HWPN format, most public calls are handed to a CLibFileHWPN instead. A map with a
 * companion reads and writes documents that hold the companion's image first, then this one, then
 * a mute/solo trailer. The image exists only between NewTempBuff and DelTempBuff, so each
 * operation creates it and frees it again.
 */
#include "CLibraryFile.h"

#include "CIniFileJob.h"
#include "CLibFileHWPN.h"
#include "CPirelFileConverter.h"
#include "CPrmCtrl.h"
#include "LibraryCarrier.h"
#include "LibraryFileFields.h"

#include <UserReporter.h>

#include <QDataStream>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

// Tag that opens every mute/solo trailer. Its first kMuteSoloTagSize characters are compared
// before any status letters are read, and the array has one extra byte for the terminator.
const char CLibraryFile::mutesolo_specialkey[kMuteSoloTagSize + 1] = "mutesolo:A7C5FEA3-5949-49e4-A822-822B7F0AC2BF|";

namespace {

using LibraryFileFields::key;
using LibraryFileFields::readNumber;
using LibraryFileFields::readText;

// Names of voices in the directory are never longer than this.
constexpr int kMaxNameLength = 1024;

} // namespace

// ---- Construction and layout ------------------------------------------------------------------

CLibraryFile::CLibraryFile(CPrmCtrl* map, const QString& path)
    : m_LibFilePath(path)
    , m_pPrmCtrl(map)
{
    // Without a map no layout is read, so the image-building calls have no offsets or sizes to
    // work with.
    if (map) {
        m_DefFilePath = map->GetFilePath();
        m_pMidiFormat = map->GetMidiFormat();
        m_pBlkAdrs = map->GetBlkAdrs();
        readLayout();
    }
    CPirelFileConverter::initialise();
}

CLibraryFile::~CLibraryFile() = default;

// Reads the definition file in a fixed order: common texts, file size, extra extensions, then
// either switches to HWPN or reads the header, voice header, directory and voice-data tables. Any
// missing item ends reading and keeps what was read so far. For example, a file without a
// libraryfile_Directory section keeps its headers but has an empty directory and no voice-data
// table.
void CLibraryFile::readLayout()
{
    if (m_DefFilePath.isEmpty())
        return;
    CIniFileJob ini(m_DefFilePath);
    QByteArray text;
    int32_t count = 0;
    if (!ini.Opened() || !LibraryFileFields::readCommonTexts(ini, m_FileExtension, m_FileFilterW, m_FileFilterR))
        return;
    int32_t size = 0;
    if (!readNumber(ini, "fileSize", size))
        return;
    // A negative fileSize is clamped to zero, and NewTempBuff then refuses to build an image.
    m_FileSize = uint32_t(std::max(size, 0));
    // Extra extensions are optional. Without ex_extensions_size the loop is skipped; otherwise the
    // items are read under key(0) up to key(count-1).
    if (readNumber(ini, "ex_extensions_size", count)) {
        for (int i = 0; i < count; ++i) {
            if (!readText(ini, key(i), text))
                return;
            m_ExExtensions.append(QString::fromLatin1(text));
        }
    }
    // With fileFormat HWPN, the remaining layout belongs to CLibFileHWPN, the plain-layout members
    // are never filled, and this object only forwards calls.
    if (readText(ini, "fileFormat", text) && text == "HWPN") {
        m_pHWPN = std::make_unique<CLibFileHWPN>(m_pPrmCtrl, m_LibFilePath);
        return;
    }

    if (!ini.GetSection("libraryfile_Header") || !readNumber(ini, "mem_offset", m_HeaderOffset)
        || !readNumber(ini, "mem_size", m_HeaderSize) || !readText(ini, "header", m_Header))
        return;
    // Alternative header texts, which CheckFileHeader also accepts at m_HeaderOffset.
    if (readNumber(ini, "ex_header_size", count)) {
        for (int i = 0; i < count; ++i) {
            if (!readText(ini, key(i), text))
                return;
            m_ExHeaders.append(text);
        }
    }

    if (!ini.GetSection("libraryfile_VoiceHeader") || !readNumber(ini, "mem_offset", m_VoiceHeaderOffset)
        || !readNumber(ini, "mem_size", m_VoiceHeaderSize) || !readText(ini, "header", m_VoiceHeader))
        return;

    if (!ini.GetSection("libraryfile_Directory") || !readNumber(ini, "mem_offset", m_DirOffset)
        || !readNumber(ini, "mem_size", m_DirSize) || !readNumber(ini, "directorySize", m_DirSlotSize)
        || !readNumber(ini, "size", count))
        return;
    // Each directory item is three tokens, read as category, voice count and offset. Tokens 2, 128
    // and 4096 give category 2 with 128 name slots starting 4096 bytes past m_DirOffset, as
    // writeDirectory computes.
    for (int i = 0; i < count; ++i) {
        if (!ini.GetItem(key(i), text))
            return;
        _DIRCTORY_INFO entry;
        entry.category = int16_t(CIniFileJob::DecimalOf(ini.FirstToken(text)));
        entry.voiceCount = int16_t(CIniFileJob::DecimalOf(ini.NextToken()));
        entry.offset = CIniFileJob::DecimalOf(ini.NextToken());
        m_Directory.append(entry);
    }

    if (!ini.GetSection("library_Voice_Data") || !readNumber(ini, "mem_offset", m_VoiceDataOffset)
        || !readNumber(ini, "mem_size", m_VoiceDataSize) || !readNumber(ini, "size", count))
        return;
    // The count is narrowed to int16_t, the same width as the bank indices that voicePosition
    // takes.
    count = int16_t(count);
    for (int i = 0; i < count; ++i) {
        if (!ini.GetItem(key(i), text))
            return;
        // Five tokens in order: voice count, number, offset from m_VoiceDataOffset, bytes per
        // voice, and the block list that describes each voice's blocks.
        VOICEDATA_DATA entry;
        entry.voiceCount = int16_t(CIniFileJob::DecimalOf(ini.FirstToken(text)));
        entry.number = int16_t(CIniFileJob::DecimalOf(ini.NextToken()));
        entry.offset = CIniFileJob::DecimalOf(ini.NextToken());
        entry.bytesPerVoice = CIniFileJob::DecimalOf(ini.NextToken());
        entry.blockList = CIniFileJob::DecimalOf(ini.NextToken());
        m_VoiceData.append(entry);
    }
}

// The presence of a companion map is what makes file reads and writes carry a second image and the
// mute/solo trailer.
CPrmCtrl* CLibraryFile::companion() const
{
    return LibraryCarrier::CompanionOf(m_pPrmCtrl);
}

int CLibraryFile::adrLen(int16_t type) const
{
    // Zero without a MIDI format. The block loops treat a zero length as an unusable address and
    // stop on it.
    return m_pMidiFormat ? m_pMidiFormat->GetAdrLen(type) : 0;
}

// Swaps only the map. The layout, MIDI format and block addresses taken from the first map stay,
// and the old map is returned so it can be put back.
CPrmCtrl* CLibraryFile::AttachPrmCtrl(CPrmCtrl* map)
{
    CPrmCtrl* previous = m_pPrmCtrl;
    m_pPrmCtrl = map;
    return previous;
}

// ---- Accessors --------------------------------------------------------------------------------

uint32_t CLibraryFile::GetFileSize() const
{
    // Each accessor below answers from CLibFileHWPN when that format is in use, and otherwise from
    // this object's own fields.
    return m_pHWPN ? m_pHWPN->GetFileSize() : m_FileSize;
}

QString CLibraryFile::GetFileName() const
{
    return m_pHWPN ? m_pHWPN->GetFileName() : m_FileName;
}

QString CLibraryFile::GetLibFilePathName() const
{
    return m_pHWPN ? m_pHWPN->GetLibFilePathName() : m_LibFilePath;
}

void CLibraryFile::SetLibFilePathName(const QString& path)
{
    if (m_pHWPN)
        m_pHWPN->SetLibFilePathName(path);
    else
        m_LibFilePath = path;
}

QString CLibraryFile::GetFileTitle() const
{
    return m_pHWPN ? m_pHWPN->GetFileTitle() : m_FileTitle;
}

bool CLibraryFile::IsVoiceData() const
{
    // For the plain layout, "has voice data" means that an image buffer currently exists.
    return m_pHWPN ? m_pHWPN->IsVoiceData() : m_Image != nullptr;
}

bool CLibraryFile::IsConvertModule() const
{
    return m_pHWPN ? m_pHWPN->IsConvertModule() : m_Converted;
}

CPirelFileConverter* CLibraryFile::GetConvertModule() const
{
    return m_pHWPN ? m_pHWPN->GetConvertModule() : m_pConverter;
}

bool CLibraryFile::IsLibraryLoad() const
{
    // Reports m_NoTrailer, which readDocument sets only when a companion document was read and no
    // mute/solo trailer was found at its end.
    return m_pHWPN ? m_pHWPN->IsLibraryLoad() : m_NoTrailer;
}

int CLibraryFile::GetFormatCode(const QString& path)
{
    // Only the last three characters count, compared in lower case. "Bank.Q3V" gives 3, and a path
    // whose tail is in no list gives -1.
    const QString tail = path.right(3).toLower();
    if (tail == QLatin1String("q3v") || tail == QLatin1String("j5t") || tail == QLatin1String("k9b"))
        return 3;
    if (tail == QLatin1String("z4h") || tail == QLatin1String("d8n"))
        return 4;
    if (tail == QLatin1String("x6g"))
        return 0;
    if (tail == QLatin1String("r2y") || tail == QLatin1String("b7u") || tail == QLatin1String("c6w"))
        return 2;
    if (tail == QLatin1String("f9k") || tail == QLatin1String("h4p"))
        return 5;
    if (tail == QLatin1String("g5z"))
        return 1;
    return -1;
}

// ---- The image --------------------------------------------------------------------------------

bool CLibraryFile::NewTempBuff()
{
    if (m_pHWPN)
        return m_pHWPN->NewTempBuff();
    // A map without a library layout has no image to build or read.
    if (m_FileSize == 0)
        return false;
    // The buffer is value-initialised, so every byte not written later is zero. With nothrow, a
    // failed allocation returns false instead of throwing.
    m_Image.reset(new (std::nothrow) uint8_t[m_FileSize]());
    return m_Image != nullptr;
}

void CLibraryFile::DelTempBuff()
{
    if (m_pHWPN)
        m_pHWPN->DelTempBuff();
    // The plain image is released even when HWPN is in use, in case one exists.
    m_Image.reset();
}

void CLibraryFile::CloseLibraryFile()
{
    if (m_pHWPN)
        m_pHWPN->CloseLibraryFile();
    m_Image.reset();
}

bool CLibraryFile::CheckFileHeader() const
{
    return CheckFileHeader(m_Image.get());
}

bool CLibraryFile::CheckFileHeader(const uint8_t* bytes) const
{
    if (!bytes)
        return false;
    // A header text matches only when it lies wholly inside the image. With offset 0 and a 10-byte
    // text, m_FileSize must be at least 10. The sum is taken in 64 bits so that a large offset
    // cannot wrap.
    auto matches = [&](const QByteArray& text) {
        const int64_t end = int64_t(m_HeaderOffset) + text.size();
        return m_HeaderOffset >= 0 && end <= int64_t(m_FileSize)
            && std::memcmp(bytes + m_HeaderOffset, text.constData(), size_t(text.size())) == 0;
    };
    if (matches(m_Header))
        return true;
    // The alternative headers are tried in their order in the definition file; the first match
    // wins.
    return std::any_of(m_ExHeaders.cbegin(), m_ExHeaders.cend(), matches);
}

void CLibraryFile::writeText(int32_t offset, const QByteArray& text)
{
    // Text that would fall outside the image is skipped without writing any of it.
    if (!m_Image || offset < 0 || int64_t(offset) + text.size() > int64_t(m_FileSize))
        return;
    std::memcpy(m_Image.get() + offset, text.constData(), size_t(text.size()));
}

void CLibraryFile::writeHeaders()
{
    writeText(m_HeaderOffset, m_Header);
    writeText(m_VoiceHeaderOffset, m_VoiceHeader);
}

void CLibraryFile::writeDirectory()
{
    // Each name goes to m_DirOffset + entry.offset + v * m_DirSlotSize. With 512, 0 and 16, voice
    // 3 lands at 560. The number of voices comes from the map's category info, not from the
    // layout's voiceCount.
    if (!m_Image || !m_pPrmCtrl || m_DirSlotSize <= 0)
        return;
    CVceMem* voices = m_pPrmCtrl->GetVceMem();
    for (const _DIRCTORY_INFO& entry : m_Directory) {
        const VCEMEM_INFO info = m_pPrmCtrl->GetLibCateInfoAll(entry.category);
        // A category without a name address has no name to copy, so its slots stay zero.
        if (info.nameAddress.isEmpty())
            continue;
        for (int v = 0; v < info.voiceNum; ++v) {
            const int64_t slot = int64_t(m_DirOffset) + entry.offset + int64_t(v) * m_DirSlotSize;
            if (slot < 0 || slot + m_DirSlotSize > int64_t(m_FileSize))
                continue;
            int size = 0;
            const uint8_t* voice = voices->GetVoiceMem(entry.category, int16_t(v), &size);
            uint8_t* name = nullptr;
            uint8_t nameSize = 0;
            int16_t stride = 0;
            if (!voice
                || !voices->GetData(entry.category, int16_t(v),
                                    reinterpret_cast<const uint8_t*>(info.nameAddress.constData()), name, nameSize,
                                    stride))
                continue;
            // A slot wider than what follows the name in the voice takes only what is there.
            const int64_t room = int64_t(voice + size - name);
            // With a 16-byte slot and 10 bytes from the name to the voice's end, 10 bytes are
            // copied and the last 6 are left as they were. A name pointer at or past the end gives
            // a room of zero or less, and nothing is copied.
            const int64_t count = std::min<int64_t>(m_DirSlotSize, std::max<int64_t>(room, 0));
            std::memcpy(m_Image.get() + slot, name, size_t(count));
        }
    }
}

// For each voice-data entry k, the voice's blocks are placed in block-list order starting at
// voicePosition. Each block first advances the position by prm.offset, then by its lineCount.
// Starting at 1000, a block with offset 0 and 20 lines fills 1000–1019, and a next block with
// offset 4 and 8 lines fills 1024–1031. The entry index k also serves as the voice-memory
// category.
void CLibraryFile::writeVoiceData()
{
    if (!m_Image || !m_pPrmCtrl || !m_pBlkAdrs)
        return;
    CVceMem* voices = m_pPrmCtrl->GetVceMem();
    CEditorBlk* blocks = m_pPrmCtrl->GetEditorBlk();
    for (int k = 0; k < m_VoiceData.size(); ++k) {
        const VOICEDATA_DATA& entry = m_VoiceData.at(k);
        const int count = m_pBlkAdrs->GetBlkAdrsSize(entry.blockList);
        for (int v = 0; v < entry.voiceCount; ++v) {
            int64_t at = voicePosition(int16_t(k), int16_t(v));
            int size = 0;
            const uint8_t* voice = voices->GetVoiceMem(int16_t(k), int16_t(v), &size);
            if (at < 0 || !voice)
                continue;
            for (int i = 0; i < count; ++i) {
                const LIBVCEDATA_ADRS block = m_pBlkAdrs->GetVceDataFileBlk(entry.blockList, i);
                const int length = adrLen(block.midiType);
                // Later positions depend on this block's length, so an unusable block ends this
                // voice rather than being skipped.
                if (length <= 0 || block.address.size() < length)
                    break;
                const uint8_t* address = reinterpret_cast<const uint8_t*>(block.address.constData());
                BLK blk;
                BLKPRM prm;
                if (!blocks->GetBlkPrm(block.midiType, address, blk, prm) || blk.lineCount < 0)
                    break;
                at += prm.offset;
                uint8_t* source = nullptr;
                int16_t stride = 0;
                uint8_t prmSize = 0;
                // A block that falls outside the image, or that reads past the voice's own memory,
                // is not copied but still advances the position, so later blocks keep their
                // places.
                if (at >= 0 && at + blk.lineCount <= int64_t(m_FileSize)
                    && voices->GetAdrsPos(int16_t(k), int16_t(v), address, source, stride, prmSize)
                    && source + blk.lineCount <= voice + size)
                    std::memcpy(m_Image.get() + at, source, size_t(blk.lineCount));
                at += blk.lineCount;
            }
        }
    }
}

// Order matters. A fresh zeroed image comes first, then headers, directory and voice data. The
// result is false only when no image could be made.
bool CLibraryFile::buildImage()
{
    if (!NewTempBuff())
        return false;
    writeHeaders();
    writeDirectory();
    writeVoiceData();
    return true;
}

int64_t CLibraryFile::voicePosition(int16_t entry, int16_t voice) const
{
    // The voice is not checked here against the entry's voice count or the file size; callers
    // check the resulting range.
    if (entry < 0 || entry >= m_VoiceData.size() || voice < 0)
        return -1;
    const VOICEDATA_DATA& data = m_VoiceData.at(entry);
    // With m_VoiceDataOffset 2048, data.offset 0 and 300 bytes per voice, voice 2 starts at 2648.
    const int64_t at = int64_t(m_VoiceDataOffset) + data.offset + int64_t(voice) * data.bytesPerVoice;
    return at >= 0 ? at : -1;
}

// Slots are counted by summing the voice counts of the entries before the matching category, not
// from entry.offset. With entries of 64 and 32 voices and 16-byte slots, voice 5 of the second
// entry is at m_DirOffset + 69 * 16.
int64_t CLibraryFile::directorySlot(int16_t category, int16_t voice) const
{
    int64_t before = 0;
    for (const _DIRCTORY_INFO& entry : m_Directory) {
        if (entry.category == category) {
            if (voice < 0 || voice >= entry.voiceCount || m_DirSlotSize <= 0)
                return -1;
            const int64_t at = int64_t(m_DirOffset) + (before + voice) * m_DirSlotSize;
            return at >= 0 ? at : -1;
        }
        before += entry.voiceCount;
    }
    return -1;
}

// ---- Import -----------------------------------------------------------------------------------

int CLibraryFile::GetDirectorySize(int16_t category) const
{
    if (m_pHWPN)
        return m_pHWPN->GetDirectorySize(category);
    // Without a loaded image the directory is reported empty, even though the layout knows its
    // sizes.
    if (!m_Image)
        return 0;
    for (const _DIRCTORY_INFO& entry : m_Directory) {
        if (entry.category == category)
            return entry.voiceCount;
    }
    return 0;
}

// Returns the directory index that SetVoiceDirectory takes, or -1 for HWPN and for unknown
// categories.
int CLibraryFile::GetDirectoryEntry(int16_t category) const
{
    if (m_pHWPN)
        return -1;
    for (int i = 0; i < m_Directory.size(); ++i) {
        if (m_Directory.at(i).category == category)
            return i;
    }
    return -1;
}

int CLibraryFile::GetConvertDirectorySize(int16_t category) const
{
    if (m_pHWPN)
        return m_pHWPN->GetConvertDirectorySize(category);
    // After a conversion, the counts come from the converter rather than the layout.
    if (m_Converted && m_pConverter)
        return m_pConverter->voiceCount(category);
    return GetDirectorySize(category);
}

QString CLibraryFile::GetDirectryName(int16_t category, int16_t voice) const
{
    if (m_pHWPN)
        return m_pHWPN->GetDirectryName(category, voice);
    const int64_t slot = directorySlot(category, voice);
    if (!m_Image || !m_pPrmCtrl || slot < 0)
        return QString();
    // The name is read up to its first zero byte or nameLength bytes, whichever comes first. With
    // length 8 and bytes "Piano" followed by three zeros, the result is "Piano".
    const int length = m_pPrmCtrl->GetLibCateInfo(category).nameLength;
    if (length > kMaxNameLength || slot + length > int64_t(m_FileSize))
        return QString();
    const char* name = reinterpret_cast<const char*>(m_Image.get() + slot);
    int used = 0;
    while (used < length && name[used] != 0)
        ++used;
    return QString::fromLatin1(name, used);
}

uint8_t* CLibraryFile::GetVoiceAddress(int16_t entry, int16_t voice, int32_t& blockList)
{
    if (m_pHWPN)
        return m_pHWPN->GetVoiceAddress(entry, voice, blockList);
    // Reset first so that every failure path reports no block list.
    blockList = -1;
    const int64_t at = voicePosition(entry, voice);
    if (!m_Image || at < 0)
        return nullptr;
    const int32_t list = m_VoiceData.at(entry).blockList;
    // The bulk engine reads the whole voice from this pointer and cannot see the image's end.
    if (!LibraryCarrier::DumpFits(m_pPrmCtrl, list, at, m_FileSize))
        return nullptr;
    // Set only on success; it tells the caller which block list describes the bytes at the
    // returned pointer.
    blockList = list;
    return m_Image.get() + at;
}

void CLibraryFile::SetVoiceDirectory(int16_t entry, int16_t voice, const uint8_t* name)
{
    // A whole slot of m_DirSlotSize bytes is copied from name, so the caller must supply that many
    // bytes. entry is a directory index, as GetDirectoryEntry returns.
    if (m_pHWPN || !m_Image || !name || entry < 0 || entry >= m_Directory.size() || voice < 0 || m_DirSlotSize <= 0)
        return;
    const int64_t slot = int64_t(m_DirOffset) + m_Directory.at(entry).offset + int64_t(voice) * m_DirSlotSize;
    if (slot < 0 || slot + m_DirSlotSize > int64_t(m_FileSize))
        return;
    std::memcpy(m_Image.get() + slot, name, size_t(m_DirSlotSize));
}

// Walks the same block layout as writeVoiceData but reads it: each block is handed from the image
// to SetBulk for category and toVoice. Any unusable or out-of-range block returns 0, and blocks
// already set stay set. makeUnique is not passed to the HWPN path.
int CLibraryFile::CopyVoiceDataToLibrary(int16_t entry, int16_t voice, int16_t category, int16_t toVoice,
                                         bool makeUnique)
{
    if (m_pHWPN)
        return m_pHWPN->CopyVoiceDataToLibrary(entry, voice, category, toVoice);
    int64_t at = voicePosition(entry, voice);
    if (!m_Image || !m_pPrmCtrl || !m_pBlkAdrs || at < 0)
        return 0;
    CVceMem* voices = m_pPrmCtrl->GetVceMem();
    CEditorBlk* blocks = m_pPrmCtrl->GetEditorBlk();
    const int32_t list = m_VoiceData.at(entry).blockList;
    const int count = m_pBlkAdrs->GetBlkAdrsSize(list);
    for (int i = 0; i < count; ++i) {
        const LIBVCEDATA_ADRS block = m_pBlkAdrs->GetVceDataFileBlk(list, i);
        const int length = adrLen(block.midiType);
        const uint8_t* address = reinterpret_cast<const uint8_t*>(block.address.constData());
        BLK blk;
        BLKPRM prm;
        if (length <= 0 || block.address.size() < length || !blocks->GetBlkPrm(block.midiType, address, blk, prm)
            || blk.lineCount < 0)
            return 0;
        at += prm.offset;
        if (at < 0 || at + blk.lineCount > int64_t(m_FileSize))
            return 0;
        voices->SetBulk(category, toVoice, address, m_Image.get() + at);
        at += blk.lineCount;
    }
    if (makeUnique)
        CheckVoiceName(category, toVoice);
    return 1;
}

// When FindVoiceName finds the name for this category and voice, ChangeVoiceName alters it within
// the category's name length, and the new name is stored only if that change succeeds.
void CLibraryFile::CheckVoiceName(int16_t category, int16_t voice)
{
    CVceMem* voices = m_pPrmCtrl->GetVceMem();
    QString name = voices->GetVoiceName(category, voice);
    if (!voices->FindVoiceName(category, name, voice))
        return;
    if (voices->ChangeVoiceName(category, name, voices->GetVoiceMemCategoryInfo(category).nameLength))
        voices->SetVoiceName(category, voice, name);
}

// Bank k is copied to category k with the same voice numbers, without renaming. Per-voice failures
// are ignored.
void CLibraryFile::CopyBankToLibrary(int16_t entry)
{
    if (entry < 0 || entry >= m_VoiceData.size())
        return;
    for (int v = 0; v < m_VoiceData.at(entry).voiceCount; ++v)
        CopyVoiceDataToLibrary(entry, int16_t(v), entry, int16_t(v), false);
}

void CLibraryFile::CopyAllBankToLibrary()
{
    if (m_pHWPN) {
        m_pHWPN->CopyAllBankToLibrary();
        return;
    }
    // The busy state covers the whole loop over banks, not each voice.
    const UserReporter::BusyScope busy;
    for (int k = 0; k < m_VoiceData.size(); ++k)
        CopyBankToLibrary(int16_t(k));
}

// Packs the voice's blocks back to back into out and drops the prm.offset gaps. Blocks of 20 and 8
// bytes give 28 bytes. The result is the byte count written, which is partial if a block stops the
// loop, and out must be large enough for the whole voice.
int CLibraryFile::CopyVoiceDataToBuff(int16_t entry, int16_t voice, uint8_t* out)
{
    if (m_pHWPN)
        return m_pHWPN->CopyVoiceDataToBuff(entry, voice, out);
    int64_t at = voicePosition(entry, voice);
    if (!out || !m_Image || !m_pPrmCtrl || !m_pBlkAdrs || at < 0)
        return 0;
    CEditorBlk* blocks = m_pPrmCtrl->GetEditorBlk();
    const int32_t list = m_VoiceData.at(entry).blockList;
    const int count = m_pBlkAdrs->GetBlkAdrsSize(list);
    int written = 0;
    for (int i = 0; i < count; ++i) {
        const LIBVCEDATA_ADRS block = m_pBlkAdrs->GetVceDataFileBlk(list, i);
        const int length = adrLen(block.midiType);
        BLK blk;
        BLKPRM prm;
        if (length <= 0 || block.address.size() < length
            || !blocks->GetBlkPrm(block.midiType, reinterpret_cast<const uint8_t*>(block.address.constData()), blk,
                                  prm)
            || blk.lineCount < 0)
            break;
        at += prm.offset;
        if (at < 0 || at + blk.lineCount > int64_t(m_FileSize))
            break;
        std::memcpy(out + written, m_Image.get() + at, size_t(blk.lineCount));
        written += blk.lineCount;
        at += blk.lineCount;
    }
    return written;
}

LIBVCEDATA_ADRS CLibraryFile::GetVceDataFileBlk(int bank, int i) const
{
    if (m_pHWPN)
        return m_pHWPN->GetVceDataFileBlk(bank, i);
    // Without a block-address table, a default-constructed address is returned.
    return m_pBlkAdrs ? m_pBlkAdrs->GetVceDataFileBlk(bank, i) : LIBVCEDATA_ADRS();
}

bool CLibraryFile::OpenLibraryFile2()
{
    if (m_pHWPN)
        return m_pHWPN->OpenLibraryFile2();
    clearConverter();
    DocumentRead read;
    readDocument(read);
    // A file that cannot be opened frees any image already made.
    if (!read.opened) {
        DelTempBuff();
        return false;
    }
    // An import only lists and copies single voices: no part of the file is loaded here.
    if (read.complete && CheckFileHeader())
        return true;
    // On a header mismatch, the image receives this map's headers and directory, then the
    // converter is tried on the raw file bytes. If that fails, the image is freed.
    if (m_Image) {
        writeHeaders();
        writeDirectory();
        if (ConvertData(reinterpret_cast<const uint8_t*>(read.bytes.constData()), uint32_t(read.bytes.size())))
            return true;
    }
    DelTempBuff();
    return false;
}

// ---- Documents --------------------------------------------------------------------------------

void CLibraryFile::clearConverter()
{
    // Forgets the last converter, so IsConvertModule reports false until ConvertData succeeds
    // again.
    m_Converted = false;
    m_pConverter = nullptr;
}

// Fills read with whether the file opened, its bytes, whether it is complete, the companion's part
// and any trailer. The image holds this map's part when it is present. With a companion of 4000
// bytes and m_FileSize of 6000, a file of at least 10000 bytes fills the image from byte 4000, and
// the trailer is taken from the file's last kMuteSoloSize bytes.
void CLibraryFile::readDocument(DocumentRead& read)
{
    // Reset before every read, so a file that fails to open leaves both flags false.
    m_MuteSoloApplied = false;
    m_NoTrailer = false;
    QFile file(m_LibFilePath);
    if (!file.open(QIODevice::ReadOnly))
        return;
    read.opened = true;
    read.bytes = file.readAll();
    // If no image can be made, the file still counts as opened but not complete.
    if (!NewTempBuff())
        return;
    const int64_t length = read.bytes.size();
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(read.bytes.constData());
    if (!companion()) {
        // A library shorter than its layout has lost voices: loading it would put zeros in
        // their place, so it counts as unread (a converter may still take the bytes).
        std::memcpy(m_Image.get(), bytes, size_t(std::min<int64_t>(length, m_FileSize)));
        read.complete = length >= int64_t(m_FileSize);
        return;
    }
    const uint32_t companionSize = LibraryCarrier::CompanionFileSize(m_pPrmCtrl, m_LibFilePath);
    if (length < int64_t(companionSize))
        return;
    read.companionImage = read.bytes.left(companionSize);
    if (length >= int64_t(companionSize) + m_FileSize)
        std::memcpy(m_Image.get(), bytes + companionSize, m_FileSize);
    read.complete = true;
    if (length > kMuteSoloSize) {
        const QByteArray tail = read.bytes.right(kMuteSoloSize);
        // The tail counts as a trailer only when it begins with the full tag.
        if (tail.startsWith(mutesolo_specialkey)) {
            read.trailer = tail;
            return;
        }
    }
    m_NoTrailer = true;
}

void CLibraryFile::commitDocument(const DocumentRead& read)
{
    // The companion's voices are taken first, through a temporary object built on the companion
    // map, and only then this map's banks.
    if (CPrmCtrl* other = companion()) {
        CLibraryFile part(other, m_LibFilePath);
        if (!read.companionImage.isEmpty())
            part.takeImage(reinterpret_cast<const uint8_t*>(read.companionImage.constData()),
                           uint32_t(read.companionImage.size()));
    }
    CopyAllBankToLibrary();
    // Mute and solo are cleared before applying the trailer, so a document without one leaves
    // every part unmuted and unsoloed.
    if (companion()) {
        ClearMuteSoloStatus();
        if (!read.trailer.isEmpty())
            SetMuteSoloStatus(QString::fromLatin1(read.trailer));
    }
}

bool CLibraryFile::loadDocument(bool requireTrailer)
{
    DocumentRead read;
    readDocument(read);
    bool loaded = false;
    // When a trailer is required and a companion exists, a short file or one without a trailer is
    // refused before any voice is taken.
    if (!read.opened || (requireTrailer && companion() && (!read.complete || m_NoTrailer))) {
        loaded = false;
    } else if (read.complete && CheckFileHeader()) {
        // Both parts passed: only now does either map take voices from the file.
        commitDocument(read);
        loaded = true;
    } else if (buildImage()) {
        loaded = ConvertData(reinterpret_cast<const uint8_t*>(read.bytes.constData()), uint32_t(read.bytes.size()));
        if (loaded)
            CopyAllBankToLibrary();
    }
    // The image is freed on every outcome, including success.
    DelTempBuff();
    return loaded;
}

bool CLibraryFile::LibraryLoad()
{
    if (m_pHWPN)
        return m_pHWPN->LibraryLoad();
    const UserReporter::BusyScope busy;
    clearConverter();
    // A plain load does not require the mute/solo trailer.
    return loadDocument(false);
}

bool CLibraryFile::OpenLibraryFile(const QString& path)
{
    // The path and name are stored before forwarding, so they change even on the HWPN path.
    m_LibFilePath = path;
    m_FileName = LibraryCarrier::FileNameOf(path);
    clearConverter();
    if (m_pHWPN)
        return m_pHWPN->OpenLibraryFile(path);
    return loadDocument(true);
}

int CLibraryFile::OpenPluginLibFile(const QString& path)
{
    if (m_pHWPN)
        return m_pHWPN->OpenPluginLibFile(path);
    const QFileInfo info(path);
    const QString extension = info.suffix();
    const QString own = m_pPrmCtrl ? m_pPrmCtrl->GetLibFileExtensionName() : QString();
    // Accepts only the map's own extension or a listed extra one, compared case-insensitively. An
    // empty own extension never matches.
    const bool known = (!own.isEmpty() && extension.compare(own, Qt::CaseInsensitive) == 0)
        || m_ExExtensions.contains(extension, Qt::CaseInsensitive);
    if (!known)
        return 0;
    m_LibFilePath = path;
    m_FileName = LibraryCarrier::FileNameOf(path);
    m_FileTitle = LibraryCarrier::FileTitleOf(path);
    DocumentRead read;
    readDocument(read);
    // There is no converter fallback here: the file loads only if it is complete and its header
    // matches.
    const bool loaded = read.complete && CheckFileHeader();
    if (loaded)
        commitDocument(read);
    DelTempBuff();
    return loaded ? 1 : 0;
}

bool CLibraryFile::LibrarySaveAs()
{
    if (m_pHWPN)
        return m_pHWPN->LibrarySaveAs();
    // Saves to the current path.
    return LibrarySave(m_LibFilePath);
}

bool CLibraryFile::LibrarySave(const QString& path)
{
    if (m_pHWPN)
        return m_pHWPN->LibrarySave(path);
    if (m_FileSize == 0 || !buildImage())
        return false;
    const bool written = WriteFile(m_Image.get(), path, m_FileSize);
    DelTempBuff();
    return written;
}

bool CLibraryFile::WriteFile(const uint8_t* image, const QString& path, uint32_t size)
{
    // The trailer is written only for a map with a companion. The companion's part comes from
    // LibraryCarrier::CompanionWriter.
    const QByteArray trailer = companion() ? GetMuteSoloStatus().toLatin1() : QByteArray();
    return LibraryCarrier::WriteFileAtomically(path, LibraryCarrier::CompanionWriter(m_pPrmCtrl, path), image, size,
                                               trailer);
}

bool CLibraryFile::WriteFile(QFileDevice* file)
{
    // Writes only this map's raw image, with no companion part or trailer. The result is true only
    // when all m_FileSize bytes were written.
    if (m_pHWPN)
        return m_pHWPN->WriteHWPNFile(file);
    if (!file || !buildImage())
        return false;
    const bool written = file->write(reinterpret_cast<const char*>(m_Image.get()), m_FileSize) == int64_t(m_FileSize);
    DelTempBuff();
    return written;
}

void CLibraryFile::takeImage(const uint8_t* image, uint32_t length)
{
    // A companion in the chunked container keeps its image itself.
    if (m_pHWPN) {
        m_pHWPN->ReadHWPNImage(image, length);
        return;
    }
    if (!NewTempBuff())
        return;
    // Input shorter than the image leaves the rest zero, and longer input is cut at m_FileSize.
    std::memcpy(m_Image.get(), image, std::min<size_t>(length, m_FileSize));
    CopyAllBankToLibrary();
    DelTempBuff();
}

bool CLibraryFile::ReadFile(QFileDevice* file)
{
    if (m_pHWPN)
        return m_pHWPN->ReadHWPNFile(file);
    if (!file || !NewTempBuff())
        return false;
    // Exactly m_FileSize bytes must be read. The header is not checked before the banks are
    // copied.
    const bool read = file->read(reinterpret_cast<char*>(m_Image.get()), m_FileSize) == int64_t(m_FileSize);
    if (read)
        CopyAllBankToLibrary();
    DelTempBuff();
    return read;
}

// ---- Conversion -------------------------------------------------------------------------------

bool CLibraryFile::ConvertData(const uint8_t* data, uint32_t length)
{
    clearConverter();
    if (!m_Image)
        return false;
    CPirelFileConverter* used = nullptr;
    // The first attempt converts into this image alone. The companion layout is tried only if that
    // fails.
    if (LibraryCarrier::Convert(data, length, m_Image.get(), m_FileSize, used)) {
        m_Converted = true;
        m_pConverter = used;
        return true;
    }

    // A converted document brings the companion's image before this one.
    CPrmCtrl* other = companion();
    if (!other)
        return false;
    CLibraryFile part(other, m_LibFilePath);
    const uint64_t companionSize = part.GetFileSize();
    // Room for both images plus 4 bytes. With a companion of 4000 bytes and an own size of 6000,
    // the output is 10004 bytes and this image is copied from offset 4000. Sizes above INT_MAX are
    // refused.
    const uint64_t outLength = companionSize + m_FileSize + 4;
    if (outLength > uint64_t(INT_MAX))
        return false;
    std::unique_ptr<uint8_t[]> out(new (std::nothrow) uint8_t[outLength]());
    if (!out || !LibraryCarrier::Convert(data, length, out.get(), outLength, used))
        return false;
    std::memcpy(m_Image.get(), out.get() + companionSize, m_FileSize);
    ClearMuteSoloStatus();
    // The trailer candidate is the input's last kMuteSoloSize bytes. SetMuteSoloStatus ignores it
    // unless it begins with the tag, which leaves every part cleared.
    if (length > uint32_t(kMuteSoloSize))
        SetMuteSoloStatus(QString::fromLatin1(reinterpret_cast<const char*>(data + length - kMuteSoloSize),
                                              kMuteSoloSize));
    part.takeImage(out.get(), uint32_t(companionSize));
    m_Converted = true;
    m_pConverter = used;
    return true;
}

// ---- Data streams and buffers -----------------------------------------------------------------

bool CLibraryFile::LibrarySave(QDataStream* stream)
{
    if (m_pHWPN)
        return m_pHWPN->LibrarySave(stream);
    if (!stream || !buildImage())
        return false;
    // The image field comes first. For a map with a companion, it is followed by a second field
    // holding the mute/solo trailer text.
    bool written = LibraryCarrier::WriteField(stream, m_Image.get(), m_FileSize);
    DelTempBuff();
    if (written && companion()) {
        const QByteArray trailer = GetMuteSoloStatus().toLatin1();
        written = LibraryCarrier::WriteField(stream, reinterpret_cast<const uint8_t*>(trailer.constData()),
                                             uint32_t(trailer.size()));
    }
    return written && stream->status() == QDataStream::Ok;
}

bool CLibraryFile::LibraryLoad(QDataStream* stream, uint8_t* copy)
{
    if (m_pHWPN)
        return m_pHWPN->LibraryLoad(stream, copy);
    m_MuteSoloApplied = false;
    // A length other than the file size is no image of this map: a longer one cannot be held,
    // a shorter one would put zeros in place of the voices past its end. Nothing is taken.
    uint32_t length = 0;
    if (!LibraryCarrier::ReadLength(stream, length) || length != m_FileSize || !NewTempBuff())
        return false;
    if (!LibraryCarrier::ReadBytes(stream, m_Image.get(), length)) {
        DelTempBuff();
        return false;
    }

    ClearMuteSoloStatus();
    QIODevice* device = stream->device();
    // The next field is only peeked at. It is consumed as a trailer only when its length equals
    // kMuteSoloSize; otherwise the stream stays at that field for the next reader.
    if (companion() && device && !stream->atEnd()) {
        uint8_t next[4];
        if (device->peek(reinterpret_cast<char*>(next), 4) == 4 && LibraryCarrier::GetLength(next) == uint32_t(kMuteSoloSize)) {
            char trailer[kMuteSoloSize];
            if (stream->readRawData(reinterpret_cast<char*>(next), 4) == 4
                && stream->readRawData(trailer, kMuteSoloSize) == kMuteSoloSize)
                SetMuteSoloStatus(QString::fromLatin1(trailer, kMuteSoloSize));
        }
    }

    // Voices are not copied into the map here. The image is only checked and, when copy is given,
    // copied there, so copy must hold m_FileSize bytes. Mute and solo are applied whether or not
    // the header passes.
    const bool passed = CheckFileHeader();
    if (copy)
        std::memcpy(copy, m_Image.get(), m_FileSize);
    DelTempBuff();
    return passed;
}

bool CLibraryFile::LibraryLoad(uint8_t* image)
{
    if (m_pHWPN)
        return m_pHWPN->LibraryLoad(image);
    if (!image || !NewTempBuff())
        return false;
    // image must hold at least m_FileSize bytes. The banks are copied only when the header
    // matches.
    std::memcpy(m_Image.get(), image, m_FileSize);
    const bool passed = CheckFileHeader();
    if (passed)
        CopyAllBankToLibrary();
    DelTempBuff();
    return passed;
}

bool CLibraryFile::LibrarySave(uint8_t* buffer, uint32_t offset)
{
    if (m_pHWPN)
        return m_pHWPN->LibrarySave(buffer, offset);
    if (!buffer || !buildImage())
        return false;
    // buffer must hold offset + m_FileSize bytes.
    std::memcpy(buffer + offset, m_Image.get(), m_FileSize);
    DelTempBuff();
    return true;
}

bool CLibraryFile::LibraryLoad(uint8_t* buffer, uint32_t offset)
{
    if (m_pHWPN)
        return m_pHWPN->LibraryLoad(buffer, offset);
    return buffer ? LibraryLoad(buffer + offset) : false;
}

// ---- Mute and solo trailer --------------------------------------------------------------------

QString CLibraryFile::GetMuteSoloStatus() const
{
    // The tag is followed by two characters per part: 'M' or '.', then 'S' or '.'. A muted part 0
    // and a soloed part 1 give "M..S". Without a map every character is '.'.
    QByteArray trailer(mutesolo_specialkey);
    for (int part = 0; part < kMuteSoloParts; ++part) {
        trailer.append(m_pPrmCtrl && m_pPrmCtrl->IsMuteStatus(part) ? 'M' : '.');
        trailer.append(m_pPrmCtrl && m_pPrmCtrl->IsSoloStatus(part) ? 'S' : '.');
    }
    return QString::fromLatin1(trailer);
}

QString CLibraryFile::ExtractMuteSoloStatus(const char* bytes, uint32_t length)
{
    // Returns the first kMuteSoloSize bytes as text when they begin with the tag, and an empty
    // string otherwise.
    if (!bytes || length < uint32_t(kMuteSoloSize) || std::memcmp(bytes, mutesolo_specialkey, kMuteSoloTagSize) != 0)
        return QString();
    return QString::fromLatin1(bytes, kMuteSoloSize);
}

bool CLibraryFile::SetMuteSoloStatus(const QString& text)
{
    // The text must hold the tag and two characters for each part. Any character other than 'M' or
    // 'S' counts as off.
    if (!m_pPrmCtrl || text.size() < kMuteSoloTagSize + 2 * kMuteSoloParts
        || text.left(kMuteSoloTagSize) != QLatin1String(mutesolo_specialkey))
        return false;
    for (int part = 0; part < kMuteSoloParts; ++part) {
        m_pPrmCtrl->SetMuteStatus(part, text.at(kMuteSoloTagSize + 2 * part) == QLatin1Char('M'), false);
        m_pPrmCtrl->SetSoloStatus(part, text.at(kMuteSoloTagSize + 2 * part + 1) == QLatin1Char('S'), false);
    }
    // Set only after every part has been applied.
    m_MuteSoloApplied = true;
    return true;
}

void CLibraryFile::ClearMuteSoloStatus()
{
    // Without a map there is nothing to clear.
    if (!m_pPrmCtrl)
        return;
    for (int part = 0; part < kMuteSoloParts; ++part) {
        m_pPrmCtrl->SetMuteStatus(part, false, false);
        m_pPrmCtrl->SetSoloStatus(part, false, false);
    }
}
