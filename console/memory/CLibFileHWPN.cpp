/*
 * Reads and writes voice libraries in a chunked container whose whole layout comes from a
 * definition ini and a template file. The constructor runs readLayout, which takes the template's
 * name, the header and catalogue sizes, the root chunk, each name/data chunk pair and, per
 * category, a pair and a first entry. It then takes the image size and leading header bytes from
 * the template. Saving builds an image in m_Image with SetDataFile, SetRootChunk, SetEntryChunk
 * and SetDataChunk in that order, writes it to a file, stream or buffer, and releases it. Loading
 * reads bytes into m_Image: a header equal to the template's marks a native file whose voices go
 * into the voice memory, and otherwise the bytes are offered to converters. Most calls create and
 * drop m_Image themselves, while OpenLibraryFile leaves it open for the import calls until
 * CloseLibraryFile.
 */
#include "CLibFileHWPN.h"

#include "CIniFileJob.h"
#include "CLibraryFile.h"
#include "CPirelFileConverter.h"
#include "CPrmCtrl.h"
#include "LibraryCarrier.h"
#include "LibraryFileFields.h"

#include <Carbon.h>
#include <NS_Utilities.h>
#include <UserReporter.h>

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

namespace {

using LibraryCarrier::GetLength;
using LibraryFileFields::key;
using LibraryFileFields::readNumber;
using LibraryFileFields::readText;

// Bytes of a chunk header and of every entry of a chunk.
constexpr int64_t kChunkHeaderSize = 32;
constexpr int64_t kEntrySize = 32;
// The root chunk keeps a second header before its entries.
constexpr int64_t kRootHeaderSize = 32;
// Bytes of a catalogue entry: the chunk id, then the chunk offset.
constexpr int64_t kCatalogueEntrySize = 8;
// Catalogue ids and the definition's chunk ids are cut to this many bytes, and in a catalogue
// entry the chunk offset follows them.
constexpr int kChunkIdSize = 4;
// Name bytes of a name or root entry; a longer name is cut.
constexpr int kNameFieldSize = 16;
// Where the name stands inside a root entry.
constexpr int kRootNameOffset = 16;
// Where the voice's data offset stands inside a data entry.
constexpr int kDataOffsetField = 8;
// Longest name a listing reads.
constexpr int kMaxNameLength = 1024;
// The voice-list column whose names the container writes, and the one whose data goes into the
// root entries.
constexpr int kNameColumn = 0;
constexpr int kRootDataColumn = 2;
// Room for one column's data.
constexpr int kItemDataSize = 256;

// The FSSpec of a path: its file name as a Pascal string.
bool makeFSSpec(const QString& path, FSSpec& spec)
{
    // Only the file name is kept, without its directory; an empty name gives no spec.
    const QByteArray name = QFileInfo(path).fileName().toLatin1();
    if (name.isEmpty())
        return false;
    // Byte 0 of the Pascal string holds the length, so a name longer than the field minus that
    // byte is cut.
    const int length = std::min<int>(int(name.size()), int(sizeof(spec.name)) - 1);
    spec.name[0] = uint8_t(length);
    std::memcpy(spec.name + 1, name.constData(), size_t(length));
    return true;
}

} // namespace

// ---- Construction and layout ------------------------------------------------------------------

CLibFileHWPN::CLibFileHWPN(CPrmCtrl* map, const QString& path)
    : m_LibFilePath(path)
    , m_pPrmCtrl(map)
{
    // Without a map the layout stays empty and the image size stays 0, so NewTempBuff refuses and
    // every load and save fails.
    if (map) {
        m_DefFilePath = map->GetFilePath();
        m_pMidiFormat = map->GetMidiFormat();
        m_pBlkAdrs = map->GetBlkAdrs();
        readLayout();
    }
}

CLibFileHWPN::~CLibFileHWPN() = default;

// Each step returns at its first missing item, leaving the later fields at their defaults. For
// example, a missing HWPN_CHUNK_INFO section keeps the image size at 0, so nothing can be built or
// read.
void CLibFileHWPN::readLayout()
{
    if (m_DefFilePath.isEmpty())
        return;
    CIniFileJob ini(m_DefFilePath);
    QByteArray text;
    int32_t count = 0;
    if (!ini.Opened() || !LibraryFileFields::readCommonTexts(ini, m_FileExtension, m_FileFilterW, m_FileFilterR))
        return;

    if (!ini.GetSection("HWPN_Format") || !readText(ini, "DataFile", text))
        return;
    m_DataFile = QString::fromLatin1(text);
    if (!readText(ini, "DuplicateFile", text))
        return;
    m_DuplicateFile = QString::fromLatin1(text);
    if (!readNumber(ini, "FileHeaderSize", m_FileHeaderSize) || !readNumber(ini, "ChunkInformationSize", m_ChunkInfoSize))
        return;

    // The root item holds three tokens: a first id, the root chunk's id, and the byte position in
    // decimal where a root entry takes its column data.
    if (!ini.GetSection("HWPN_CHUNK_INFO") || !ini.GetItem("root", text))
        return;
    m_RootFirstId = ini.FirstToken(text);
    m_RootId = ini.NextToken();
    m_RootBytePos = CIniFileJob::DecimalOf(ini.NextToken());
    if (!readNumber(ini, "size", count))
        return;
    // A missing item stops the list early and keeps the pairs read so far.
    for (int i = 0; i < count; ++i) {
        if (!ini.GetItem(key(i), text))
            return;
        HWPN_CHUNK pair;
        pair.nameId = ini.FirstToken(text).left(kChunkIdSize);
        pair.dataId = ini.NextToken().left(kChunkIdSize);
        m_Chunks.append(pair);
    }

    // m_Data is indexed by category: pair selects an m_Chunks entry, and entryOffset is the
    // category's first entry in that pair's chunks. For example, entryOffset 64 makes voice 3 use
    // entry 67.
    if (!ini.GetSection("HWPN_DATA_INFO") || !readNumber(ini, "size", count))
        return;
    for (int i = 0; i < count; ++i) {
        if (!ini.GetItem(key(i), text))
            return;
        HWPN_DATA data;
        data.pair = int16_t(CIniFileJob::DecimalOf(ini.FirstToken(text)));
        data.entryOffset = int16_t(CIniFileJob::DecimalOf(ini.NextToken()));
        m_Data.append(data);
    }

    // The template gives the image its size and the bytes every file of ours starts with.
    QFile file(NS_Utilities::resolveCaseInsensitive(m_pPrmCtrl->GetDefFolder() + m_DataFile));
    // A template larger than INT_MAX leaves the image size 0, which disables the container.
    if (m_DataFile.isEmpty() || !file.open(QIODevice::ReadOnly) || file.size() > int64_t(INT_MAX))
        return;
    m_ImageSize = uint32_t(file.size());
    const int64_t headerSize = int64_t(m_FileHeaderSize) + m_ChunkInfoSize;
    // The header is kept only when the template is longer than header plus catalogue, and a short
    // read clears it. An empty header makes CheckFileHeader refuse every file.
    if (headerSize > 0 && int64_t(m_ImageSize) > headerSize) {
        m_Header = file.read(headerSize);
        if (m_Header.size() != headerSize)
            m_Header.clear();
    }
}

CPrmCtrl* CLibFileHWPN::companion() const
{
    return LibraryCarrier::CompanionOf(m_pPrmCtrl);
}

void CLibFileHWPN::clearConverter()
{
    m_Converted = false;
    m_pConverter = nullptr;
}

int CLibFileHWPN::voiceCount(int16_t category) const
{
    // An out-of-range category counts no voices, so every per-voice loop over it does nothing.
    if (!m_pPrmCtrl || category < 0 || category >= m_pPrmCtrl->GetLibCateNum())
        return 0;
    return m_pPrmCtrl->GetLibCateInfo(category).voiceNum;
}

bool CLibFileHWPN::keepsVoice(int16_t category, int16_t voice) const
{
    // The edit buffer's category counts a voice but keeps no buffer for it: the root chunk lists
    // it, while the name and data chunks hold nothing of it.
    return m_pPrmCtrl && m_pPrmCtrl->GetVoiceMem(category, voice, nullptr) != nullptr;
}

bool CLibFileHWPN::findBlock(const LIBVCEDATA_ADRS& block, int16_t& lineCount) const
{
    // The block's address must hold at least the format's address length for its MIDI type before
    // the editor blocks are asked.
    const int length = m_pMidiFormat ? m_pMidiFormat->GetAdrLen(block.midiType) : 0;
    if (length <= 0 || block.address.size() < length)
        return false;
    BLK blk;
    BLKPRM prm;
    if (!m_pPrmCtrl->GetEditorBlk()->GetBlkPrm(block.midiType, reinterpret_cast<const uint8_t*>(block.address.constData()),
                                               blk, prm)
        || blk.lineCount < 0)
        return false;
    // lineCount is the number of bytes the block takes in the file's voice data.
    lineCount = blk.lineCount;
    return true;
}

// The voice's data is the blocks laid end to end, so this is their total. For example, blocks of
// 10, 20 and 30 lines give 60. It stops at the first block the editor does not know and returns
// the sum so far.
int64_t CLibFileHWPN::voiceDataLength(int32_t list) const
{
    if (!m_pBlkAdrs || !m_pPrmCtrl)
        return 0;
    int64_t length = 0;
    const int count = m_pBlkAdrs->GetBlkAdrsSize(list);
    for (int i = 0; i < count; ++i) {
        int16_t lineCount = 0;
        if (!findBlock(m_pBlkAdrs->GetVceDataFileBlk(list, i), lineCount))
            break;
        length += lineCount;
    }
    return length;
}

// ---- The image --------------------------------------------------------------------------------

bool CLibFileHWPN::NewTempBuff()
{
    // Without a template there is no image to build or read.
    if (m_ImageSize == 0)
        return false;
    // The () zero-fills the buffer, and nothrow turns an allocation failure into a false return.
    // Any earlier image is dropped first.
    m_Image.reset(new (std::nothrow) uint8_t[m_ImageSize]());
    return m_Image != nullptr;
}

void CLibFileHWPN::DelTempBuff()
{
    m_Image.reset();
}

void CLibFileHWPN::CloseLibraryFile()
{
    // Ends an import session that OpenLibraryFile left open.
    m_Image.reset();
}

bool CLibFileHWPN::CheckFileHeader() const
{
    return CheckFileHeader(m_Image.get());
}

bool CLibFileHWPN::CheckFileHeader(const uint8_t* bytes) const
{
    // A template no longer than its header and catalogue makes no file ours.
    if (!bytes || m_Header.isEmpty())
        return false;
    // Compares only the header's length, which is shorter than the image whenever the header is
    // kept.
    return std::memcmp(bytes, m_Header.constData(), size_t(m_Header.size())) == 0;
}

int64_t CLibFileHWPN::GetChunkAddress(const QString& id) const
{
    const QByteArray wanted = id.toLatin1();
    if (!m_Image || wanted.isEmpty())
        return -1;
    const int64_t end = int64_t(m_FileHeaderSize) + m_ChunkInfoSize;
    // Walks 8-byte catalogue entries, each a 4-byte id and then a chunk offset, from just past the
    // file header to the end of the catalogue area. An entry that would end past the image stops
    // the walk.
    for (int64_t at = int64_t(m_FileHeaderSize) + 1; at < end; at += kCatalogueEntrySize) {
        if (at < 0)
            continue;
        if (at + kCatalogueEntrySize > int64_t(m_ImageSize))
            break;
        const char* name = reinterpret_cast<const char*>(m_Image.get() + at);
        if (QByteArray(name, int(qstrnlen(name, kChunkIdSize))) != wanted)
            continue;
        // A chunk the image cannot hold is never followed.
        const int64_t offset = GetLength(m_Image.get() + at + kChunkIdSize);
        if (offset + kChunkHeaderSize > int64_t(m_ImageSize))
            continue;
        // Entries start after the 32-byte chunk header, so an offset of 256 gives the address 288.
        return offset + kChunkHeaderSize;
    }
    return -1;
}

// With address 288 and n = 2 the entry is at 352, and it is only valid when 384 does not pass the
// image size. A negative address from GetChunkAddress passes straight through as -1.
int64_t CLibFileHWPN::entryPosition(int64_t address, int64_t n) const
{
    if (address < 0 || n < 0)
        return -1;
    const int64_t at = address + n * kEntrySize;
    return at + kEntrySize <= int64_t(m_ImageSize) ? at : -1;
}

// The voice's entry is found in its category's data chunk at entryOffset + voice.
int64_t CLibFileHWPN::voiceDataPosition(int16_t category, int16_t voice) const
{
    if (!m_Image || category < 0 || category >= m_Data.size() || voice < 0 || !keepsVoice(category, voice))
        return -1;
    const HWPN_DATA& data = m_Data.at(category);
    if (data.pair < 0 || data.pair >= m_Chunks.size())
        return -1;
    const int64_t address = GetChunkAddress(QString::fromLatin1(m_Chunks.at(data.pair).dataId));
    const int64_t entry = entryPosition(address, int64_t(data.entryOffset) + voice);
    if (entry < 0)
        return -1;
    // The data offset counts from the chunk offset; data the image cannot hold is never read.
    const int64_t at = address - kChunkHeaderSize + GetLength(m_Image.get() + entry + kDataOffsetField);
    // The whole voice, every block's line count, must fit, so SetDataChunk and the copy calls can
    // write and read its length from here.
    if (at + voiceDataLength(data.pair) > int64_t(m_ImageSize))
        return -1;
    return at;
}

// For example, "Pad" with a name length of 8 becomes "Pad" and five spaces, followed by eight zero
// bytes. A name length above 16 is cut to 16.
void CLibFileHWPN::writeName(int16_t category, int16_t voice, uint8_t* field) const
{
    const VCEMEM_CATEGORYINFO info = m_pPrmCtrl->GetLibCateInfo(category);
    const QByteArray name = m_pPrmCtrl->GetLibItemName(info.templateNo, category, kNameColumn, voice).toLatin1();
    // The name padded with spaces to the category's name length, cut to the name bytes.
    const int width = std::min<int>(info.nameLength, kNameFieldSize);
    for (int i = 0; i < kNameFieldSize; ++i)
        field[i] = i < width ? (i < name.size() ? uint8_t(name.at(i)) : uint8_t(' ')) : 0;
}

// Building starts from the template's bytes, so the header, the catalogue and every byte no later
// step writes equal the template's.
bool CLibFileHWPN::SetDataFile()
{
    if (!NewTempBuff())
        return false;
    QFile file(NS_Utilities::resolveCaseInsensitive(m_pPrmCtrl->GetDefFolder() + m_DataFile));
    if (!file.open(QIODevice::ReadOnly)
        || file.read(reinterpret_cast<char*>(m_Image.get()), m_ImageSize) != int64_t(m_ImageSize)) {
        DelTempBuff();
        return false;
    }
    return true;
}

// Root entries follow a second 32-byte header, one entry for each voice of every category in
// order, including voices the memory keeps no data for.
void CLibFileHWPN::SetRootChunk()
{
    const int64_t address = GetChunkAddress(QString::fromLatin1(m_RootId));
    if (address < 0)
        return;
    int64_t n = 0;
    for (int c = 0; c < m_pPrmCtrl->GetLibCateNum(); ++c) {
        const int16_t category = int16_t(c);
        const int templateNo = m_pPrmCtrl->GetLibCateInfo(category).templateNo;
        const LIBHDRDATA column = m_pPrmCtrl->GetLibHdrData(templateNo, kRootDataColumn);
        for (int v = 0; v < voiceCount(category); ++v) {
            // n advances even when an entry falls outside the image, so each later voice keeps its
            // own slot.
            const int64_t entry = entryPosition(address + kRootHeaderSize, n++);
            if (entry < 0)
                continue;
            // The name goes at byte 16 of the root entry.
            writeName(category, int16_t(v), m_Image.get() + entry + kRootNameOffset);
            // Position 0 would overwrite the entry's start, and 32 or more would leave the entry,
            // so either position skips the data byte.
            if (m_RootBytePos <= 0 || m_RootBytePos >= kEntrySize)
                continue;
            // A column that counts more bytes than there is room for gives no data.
            if (column.addressLength == 0 && column.count > kItemDataSize)
                continue;
            uint8_t value[kItemDataSize] = {};
            // Only the first byte of the column's data is stored.
            if (m_pPrmCtrl->GetLibItemData(templateNo, category, kRootDataColumn, int16_t(v), value))
                m_Image[size_t(entry + m_RootBytePos)] = value[0];
        }
    }
}

// Name entries are written only for voices the memory keeps, so other entries keep the template's
// bytes.
void CLibFileHWPN::SetEntryChunk()
{
    for (int k = 0; k < m_Data.size(); ++k) {
        const HWPN_DATA& data = m_Data.at(k);
        if (data.pair < 0 || data.pair >= m_Chunks.size())
            continue;
        const int64_t address = GetChunkAddress(QString::fromLatin1(m_Chunks.at(data.pair).nameId));
        if (address < 0)
            continue;
        for (int v = 0; v < voiceCount(int16_t(k)); ++v) {
            const int64_t entry = entryPosition(address, int64_t(data.entryOffset) + v);
            if (entry >= 0 && keepsVoice(int16_t(k), int16_t(v)))
                writeName(int16_t(k), int16_t(v), m_Image.get() + entry);
        }
    }
}

// For each kept voice this copies each block of its category's bank list from the voice memory, at
// the block's parameter position, to consecutive bytes at the voice's data position.
void CLibFileHWPN::SetDataChunk()
{
    CVceMem* voices = m_pPrmCtrl->GetVceMem();
    for (int k = 0; k < m_Data.size(); ++k) {
        const int16_t category = int16_t(k);
        const int32_t list = m_Data.at(k).pair;
        const int count = m_pBlkAdrs->GetBlkAdrsSize(list);
        bool ended = false;
        // ended stops the category at the first block the editor does not know, the same place
        // where voiceDataLength stops counting.
        for (int v = 0; v < voiceCount(category) && !ended; ++v) {
            int64_t at = voiceDataPosition(category, int16_t(v));
            int size = 0;
            const uint8_t* voice = voices->GetVoiceMem(category, int16_t(v), &size);
            if (at < 0 || !voice)
                continue;
            for (int i = 0; i < count; ++i) {
                const LIBVCEDATA_ADRS block = m_pBlkAdrs->GetVceDataFileBlk(list, i);
                int16_t lineCount = 0;
                if (!findBlock(block, lineCount)) {
                    ended = true;
                    break;
                }
                uint8_t* source = nullptr;
                int16_t stride = 0;
                uint8_t prmSize = 0;
                // A block is copied only when its source bytes lie inside the voice's memory.
                // Otherwise the template's bytes stay.
                if (voices->GetAdrsPos(category, int16_t(v), reinterpret_cast<const uint8_t*>(block.address.constData()),
                                       source, stride, prmSize)
                    && source + lineCount <= voice + size)
                    std::memcpy(m_Image.get() + at, source, size_t(lineCount));
                // The position advances even for an uncopied block, so the later blocks land in
                // their places.
                at += lineCount;
            }
        }
    }
}

bool CLibFileHWPN::buildImage()
{
    // Needs the map and bank lists. SetDataFile also allocates the image, so a failure leaves
    // nothing to release.
    if (!m_pPrmCtrl || !m_pBlkAdrs || !SetDataFile())
        return false;
    SetRootChunk();
    SetEntryChunk();
    SetDataChunk();
    return true;
}

// ---- Import -----------------------------------------------------------------------------------

int CLibFileHWPN::GetDirectorySize(int16_t category) const
{
    // Directory sizes exist only while an image is open.
    return m_Image ? voiceCount(category) : 0;
}

int CLibFileHWPN::GetConvertDirectorySize(int16_t category) const
{
    // After a conversion the converter decides how many voices each category lists.
    if (m_Converted && m_pConverter)
        return m_pConverter->voiceCount(category);
    return GetDirectorySize(category);
}

QString CLibFileHWPN::GetDirectryName(int16_t category, int16_t voice) const
{
    // Reads the name from the category's name chunk entry, the one SetEntryChunk writes.
    if (!m_Image || !m_pPrmCtrl || category < 0 || category >= m_Data.size())
        return QString();
    const HWPN_DATA& data = m_Data.at(category);
    if (data.pair < 0 || data.pair >= m_Chunks.size())
        return QString();
    const int64_t address = GetChunkAddress(QString::fromLatin1(m_Chunks.at(data.pair).nameId));
    const int64_t entry =
        voice < 0 || !keepsVoice(category, voice) ? -1 : entryPosition(address, int64_t(data.entryOffset) + voice);
    const int length = m_pPrmCtrl->GetLibCateInfo(category).nameLength;
    // A name length over 1024, or a voice with no kept entry, gives an empty name.
    if (entry < 0 || length > kMaxNameLength)
        return QString();
    // Only the name bytes of the entry hold the name.
    const char* name = reinterpret_cast<const char*>(m_Image.get() + entry);
    return QString::fromLatin1(name, int(qstrnlen(name, uint(std::min(length, kNameFieldSize)))));
}

uint8_t* CLibFileHWPN::GetVoiceAddress(int16_t category, int16_t voice, int32_t& pair)
{
    // pair is reset first, so a caller sees -1 on every failure.
    pair = -1;
    const int64_t at = voiceDataPosition(category, voice);
    // The dump reads the whole voice from this pointer, skipping each block's parameter offset,
    // and cannot see the image's end.
    if (at < 0 || !LibraryCarrier::DumpFits(m_pPrmCtrl, m_Data.at(category).pair, at, m_ImageSize))
        return nullptr;
    pair = m_Data.at(category).pair;
    return m_Image.get() + at;
}

int CLibFileHWPN::CopyVoiceDataToLibrary(int16_t category, int16_t voice, int16_t toCategory, int16_t toVoice)
{
    int64_t at = voiceDataPosition(category, voice);
    if (at < 0 || !m_pPrmCtrl || !m_pBlkAdrs)
        return 0;
    CVceMem* voices = m_pPrmCtrl->GetVceMem();
    const int32_t list = m_Data.at(category).pair;
    const int count = m_pBlkAdrs->GetBlkAdrsSize(list);
    // Each block goes into the voice memory through SetBulk at a position that advances by its
    // line count. An unknown block returns 0, with the earlier blocks already stored.
    for (int i = 0; i < count; ++i) {
        const LIBVCEDATA_ADRS block = m_pBlkAdrs->GetVceDataFileBlk(list, i);
        int16_t lineCount = 0;
        if (!findBlock(block, lineCount))
            return 0;
        voices->SetBulk(toCategory, toVoice, reinterpret_cast<const uint8_t*>(block.address.constData()),
                        m_Image.get() + at);
        at += lineCount;
    }
    return 1;
}

int CLibFileHWPN::CopyVoiceDataToBuff(int16_t category, int16_t voice, uint8_t* out)
{
    const int64_t at = voiceDataPosition(category, voice);
    if (!out || at < 0 || !m_pPrmCtrl)
        return 0;
    // The voice size may run past the voice's blocks; never past the image.
    const int64_t size = std::min<int64_t>(m_pPrmCtrl->GetLibCateInfoAll(category).voiceSize, int64_t(m_ImageSize) - at);
    if (size <= 0)
        return 0;
    std::memcpy(out, m_Image.get() + at, size_t(size));
    return int(size);
}

void CLibFileHWPN::CopyAllBankToLibrary()
{
    // The busy scope lasts for the whole copy.
    const UserReporter::BusyScope busy;
    for (int k = 0; k < m_Data.size(); ++k) {
        for (int v = 0; v < voiceCount(int16_t(k)); ++v)
            CopyVoiceDataToLibrary(int16_t(k), int16_t(v), int16_t(k), int16_t(v));
    }
}

LIBVCEDATA_ADRS CLibFileHWPN::GetVceDataFileBlk(int bank, int i) const
{
    return m_pBlkAdrs ? m_pBlkAdrs->GetVceDataFileBlk(bank, i) : LIBVCEDATA_ADRS();
}

// ---- Reading files ----------------------------------------------------------------------------

void CLibFileHWPN::readFile(FileRead& read)
{
    // For a map with a companion, the companion's part comes first and this image follows at the
    // companion's size. For example, a companion of 1000 bytes, an image of 5000 and a file of
    // 5800 bytes give a short file.
    m_ShortFile = false;
    read.file = std::make_unique<QFile>(m_LibFilePath);
    if (!read.file->open(QIODevice::ReadOnly))
        return;
    read.opened = true;
    read.bytes = read.file->readAll();
    if (!NewTempBuff())
        return;
    const int64_t length = read.bytes.size();
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(read.bytes.constData());
    int64_t start = 0;
    if (companion()) {
        const int64_t companionSize = LibraryCarrier::CompanionFileSize(m_pPrmCtrl, m_LibFilePath);
        // A companion size of 0, or a file shorter than that part, returns with complete still
        // false.
        if (companionSize == 0 || length < companionSize)
            return;
        read.companionPart = true;
        start = companionSize;
        if (length - start < int64_t(m_ImageSize)) {
            m_ShortFile = true;
            return;
        }
    }
    // A shorter file fills only the front of the image, and the rest stays zero from NewTempBuff.
    std::memcpy(m_Image.get(), bytes + start, size_t(std::min<int64_t>(length - start, m_ImageSize)));
    // A library shorter than the image has lost voices: loading it would put zeros in their
    // place, so it counts as unread (a converter may still take the bytes).
    read.complete = length - start >= int64_t(m_ImageSize);
}

void CLibFileHWPN::commitFile(FileRead& read)
{
    // The companion goes first, then this map's own voices.
    if (CPrmCtrl* other = companion()) {
        // The companion takes its part through its own library file, from the same open file
        // that was checked (a save replaces a file by renaming, never under an open handle).
        CLibraryFile part(other, m_LibFilePath);
        // Reading again from offset 0 gives the companion the part at the file's start.
        if (read.companionPart && read.file->seek(0))
            part.ReadFile(read.file.get());
    }
    CopyAllBankToLibrary();
}

bool CLibFileHWPN::convertData(const QByteArray& bytes)
{
    clearConverter();
    CPirelFileConverter* used = nullptr;
    // The converter writes its output into m_Image, which the caller has already built from the
    // template and the voice memory.
    if (!m_Image
        || !LibraryCarrier::Convert(reinterpret_cast<const uint8_t*>(bytes.constData()), uint64_t(bytes.size()),
                                    m_Image.get(), m_ImageSize, used))
        return false;
    m_Converted = true;
    // The converter is kept so directory sizes come from it.
    m_pConverter = used;
    return true;
}

bool CLibFileHWPN::ReadHWPNFile(QFileDevice* file)
{
    if (!file || m_ImageSize == 0)
        return false;
    // Reads up to the image size from the device's current position. ReadHWPNImage refuses fewer
    // bytes.
    const QByteArray bytes = file->read(m_ImageSize);
    return ReadHWPNImage(reinterpret_cast<const uint8_t*>(bytes.constData()), uint32_t(bytes.size()));
}

bool CLibFileHWPN::ReadHWPNImage(const uint8_t* image, uint32_t length)
{
    // NewTempBuff replaces any open import image, and DelTempBuff below leaves none.
    if (!image || !m_pPrmCtrl || length < m_ImageSize || !NewTempBuff())
        return false;
    std::memcpy(m_Image.get(), image, m_ImageSize);
    CopyAllBankToLibrary();
    DelTempBuff();
    return true;
}

bool CLibFileHWPN::LibraryLoad()
{
    const UserReporter::BusyScope busy;
    clearConverter();
    FileRead read;
    readFile(read);
    bool loaded = false;
    // Only a native library must hold the whole image: a foreign file of any length goes to the
    // converters, while a document whose companion or own part is missing was not read at all.
    if (!read.opened || (companion() && !read.complete)) {
        loaded = false;
    } else if (read.complete && CheckFileHeader()) {
        // The whole file has passed: only now does either map take voices from it.
        commitFile(read);
        loaded = true;
    } else if (buildImage()) {
        loaded = convertData(read.bytes);
        if (loaded)
            commitFile(read);
    }
    // The image is released in every case, so a load leaves no import image open.
    DelTempBuff();
    return loaded;
}

bool CLibFileHWPN::OpenLibraryFile(const QString& path)
{
    m_LibFilePath = path;
    m_FileName = LibraryCarrier::FileNameOf(path);
    // On success the image stays open for the import calls.
    return OpenLibraryFile2();
}

bool CLibFileHWPN::OpenLibraryFile2()
{
    clearConverter();
    FileRead read;
    readFile(read);
    // An import only lists and copies single voices: no part of the file is loaded here.
    if (read.complete && CheckFileHeader())
        return true;
    // A foreign file stays open as the converter's output image, while a failure releases whatever
    // was read.
    if (read.opened && buildImage() && convertData(read.bytes))
        return true;
    DelTempBuff();
    return false;
}

int CLibFileHWPN::OpenPluginLibFile(const QString& path)
{
    const QFileInfo info(path);
    const QString own = m_pPrmCtrl ? m_pPrmCtrl->GetLibFileExtensionName() : QString();
    // The suffix must equal the map's library extension, compared case-insensitively. An empty
    // extension accepts nothing.
    if (own.isEmpty() || info.suffix().toLower() != own.toLower())
        return 0;
    m_FileTitle = LibraryCarrier::FileTitleOf(path);
    m_LibFilePath = path;
    m_FileName = LibraryCarrier::FileNameOf(path);
    FileRead read;
    readFile(read);
    // Only a complete native file loads here, and no converter is tried.
    const bool loaded = read.complete && CheckFileHeader();
    if (loaded)
        commitFile(read);
    DelTempBuff();
    return loaded ? 1 : 0;
}

// ---- Writing files ----------------------------------------------------------------------------

bool CLibFileHWPN::WriteHWPNFile(QFileDevice* file)
{
    if (!file || !buildImage())
        return false;
    // Succeeds only when every image byte is written.
    const bool written = file->write(reinterpret_cast<const char*>(m_Image.get()), m_ImageSize) == int64_t(m_ImageSize);
    DelTempBuff();
    return written;
}

bool CLibFileHWPN::WriteFile(const uint8_t* image, const QString& path, uint32_t size)
{
    // The companion writer lets the companion's image go into the file ahead of this one.
    if (!LibraryCarrier::WriteFileAtomically(path, LibraryCarrier::CompanionWriter(m_pPrmCtrl, path), image, size))
        return false;

    // The Finder knows the file by its type and creator; where they cannot be set the file is
    // still saved.
    FSSpec spec;
    FInfo info;
    // Type and creator are stamped only when the file's existing info can be read.
    if (makeFSSpec(path, spec) && FSpGetFInfo(&spec, &info) == noErr) {
        info.fdType = FourCharCode("F2V_");
        info.fdCreator = FourCharCode("!VB7");
        FSpSetFInfo(&spec, &info);
    }
    return true;
}

bool CLibFileHWPN::SaveDuplicateFile(const QString& path)
{
    if (m_DuplicateFile.isEmpty() || !m_pPrmCtrl)
        return false;
    QFile source(NS_Utilities::resolveCaseInsensitive(m_pPrmCtrl->GetDefFolder() + m_DuplicateFile));
    if (!source.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = source.readAll();
    const QFileInfo saved(path);
    const QString name = saved.fileName();
    // The base name up to its first dot takes the duplicate's last three characters. For example,
    // "Set.lib" with "Tmpl.dup" gives "Set.dup", and a name without a dot keeps its whole name.
    const QString target = saved.absoluteDir().filePath(name.left(name.indexOf(QLatin1Char('.'))) + QLatin1Char('.')
                                                        + m_DuplicateFile.right(3));
    // A duplicate that would take the saved file's own name would replace what was just saved.
    if (QFileInfo(target).absoluteFilePath() == saved.absoluteFilePath() || bytes.size() > int64_t(INT_MAX))
        return false;
    return WriteFile(reinterpret_cast<const uint8_t*>(bytes.constData()), target, uint32_t(bytes.size()));
}

bool CLibFileHWPN::LibrarySaveAs()
{
    // A zero image size means no template was read, so nothing is saved.
    if (m_ImageSize == 0 || !buildImage())
        return false;
    const bool written = WriteFile(m_Image.get(), m_LibFilePath, m_ImageSize);
    DelTempBuff();
    if (written)
        SaveDuplicateFile(m_LibFilePath);
    return written;
}

bool CLibFileHWPN::LibrarySave(const QString& path)
{
    m_LibFilePath = path;
    return LibrarySaveAs();
}

// ---- Data streams and buffers -----------------------------------------------------------------

bool CLibFileHWPN::LibrarySave(QDataStream* stream)
{
    if (!stream || !buildImage())
        return false;
    // WriteField writes the length and then the bytes, and the stream must still be in the Ok
    // state afterwards.
    const bool written = LibraryCarrier::WriteField(stream, m_Image.get(), m_ImageSize);
    DelTempBuff();
    return written && stream->status() == QDataStream::Ok;
}

bool CLibFileHWPN::LibraryLoad(QDataStream* stream, uint8_t* copy)
{
    uint32_t length = 0;
    // The length is read first, and any length other than the image size refuses before a buffer
    // is made.
    if (!LibraryCarrier::ReadLength(stream, length) || length != m_ImageSize || !NewTempBuff())
        return false;
    if (!LibraryCarrier::ReadBytes(stream, m_Image.get(), m_ImageSize)) {
        DelTempBuff();
        return false;
    }
    const bool passed = CheckFileHeader();
    // The copy is made whether or not the header matches, and the caller gets the match as the
    // result.
    if (copy)
        std::memcpy(copy, m_Image.get(), m_ImageSize);
    DelTempBuff();
    return passed;
}

bool CLibFileHWPN::LibraryLoad(uint8_t* image)
{
    // The caller must supply image-size bytes. A zero image size makes NewTempBuff fail.
    if (!image || !NewTempBuff())
        return false;
    std::memcpy(m_Image.get(), image, m_ImageSize);
    const bool passed = CheckFileHeader();
    if (passed)
        CopyAllBankToLibrary();
    DelTempBuff();
    return passed;
}

bool CLibFileHWPN::LibraryLoad(uint8_t* buffer, uint32_t offset)
{
    // The buffer must hold offset plus image-size bytes.
    return buffer ? LibraryLoad(buffer + offset) : false;
}

bool CLibFileHWPN::LibrarySave(uint8_t* buffer, uint32_t offset)
{
    if (!buffer || !buildImage())
        return false;
    // The buffer must hold offset plus image-size bytes for the image written at offset.
    std::memcpy(buffer + offset, m_Image.get(), m_ImageSize);
    DelTempBuff();
    return true;
}
