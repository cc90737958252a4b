/*
 * Shared helpers for the library files. DumpSpan and DumpFits measure how far a voice dump reads,
 * using the map's block lists, editor blocks and voice memory. The stream helpers frame fields
 * with 4-byte big-endian lengths. WriteFileAtomically writes the companion part, the image and a
 * trailer, replacing the target file only when the whole write succeeds.
 */
#include "LibraryCarrier.h"

#include "CLibraryFile.h"
#include "CPirelFileConverter.h"
#include "CPrmCtrl.h"

#include <QDataStream>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <climits>

namespace LibraryCarrier {

// Adds each block's parameter offset and line count in list order. For example, blocks (offset 0,
// 10 lines) and (offset 4, 6 lines) give 0+10+4+6 = 20. An unknown block ends the walk, and the
// span up to that block is returned.
int64_t DumpSpan(CPrmCtrl* map, int32_t blockList)
{
    const CBlkAdrs* lists = map ? map->GetBlkAdrs() : nullptr;
    const CMidiFormat* format = map ? map->GetMidiFormat() : nullptr;
    if (!lists || !format)
        return -1;
    CVceMem* voices = map->GetVceMem();
    CEditorBlk* blocks = map->GetEditorBlk();
    int64_t span = 0;
    const int count = lists->GetBlkAdrsSize(blockList);
    for (int i = 0; i < count; ++i) {
        // Walked step by step as the dump walks it, so that every byte it reads is counted: the
        // address cut or padded with zeros to the type's length, the mirror mapped.
        const LIBVCEDATA_ADRS block = lists->GetVceDataFileBlk(blockList, i);
        // A negative length counts as 0. The address is cut or zero-padded, so "AB" of a 4-byte
        // type becomes "AB\0\0". At least one byte is always kept, so data() points at storage
        // even for a zero length.
        const int length = std::max(format->GetAdrLen(block.midiType), 0);
        QByteArray address = block.address.left(length);
        address.append(QByteArray(std::max(length, 1) - address.size(), '\0'));
        // Rewrites the address in place to the mirrored block's address before the block lookup.
        if (voices)
            voices->CheckDuplicateAdrs(block.midiType, reinterpret_cast<uint8_t*>(address.data()), length, true);
        BLK blk;
        BLKPRM prm;
        if (!blocks || !blocks->GetBlkPrm(block.midiType, reinterpret_cast<const uint8_t*>(address.constData()), blk, prm)
            || blk.lineCount < 0)
            break;
        // A negative offset that would start before the voice's first byte makes the whole span
        // invalid.
        if (span + prm.offset < 0)
            return -1;
        span += prm.offset + blk.lineCount;
    }
    return span;
}

bool DumpFits(CPrmCtrl* map, int32_t blockList, int64_t position, uint32_t imageSize)
{
    // With an image of 100 bytes, position 80 fits a span of 20 but not a span of 21.
    if (position < 0 || position >= int64_t(imageSize))
        return false;
    const int64_t span = DumpSpan(map, blockList);
    return span >= 0 && position + span <= int64_t(imageSize);
}

// ---- Stream form --------------------------------------------------------------------------------

void PutLength(uint8_t* bytes, uint32_t length)
{
    // For example, length 258 is written as 00 00 01 02.
    bytes[0] = uint8_t(length >> 24);
    bytes[1] = uint8_t(length >> 16);
    bytes[2] = uint8_t(length >> 8);
    bytes[3] = uint8_t(length);
}

uint32_t GetLength(const uint8_t* bytes)
{
    return (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[2]) << 8) | uint32_t(bytes[3]);
}

bool WriteField(QDataStream* stream, const uint8_t* bytes, uint32_t length)
{
    // Longer lengths are refused because writeRawData takes an int count.
    if (!stream || length > uint32_t(INT_MAX))
        return false;
    uint8_t prefix[4];
    PutLength(prefix, length);
    return stream->writeRawData(reinterpret_cast<const char*>(prefix), 4) == 4
        && stream->writeRawData(reinterpret_cast<const char*>(bytes), int(length)) == int(length);
}

bool ReadLength(QDataStream* stream, uint32_t& length)
{
    uint8_t prefix[4];
    if (!stream || stream->readRawData(reinterpret_cast<char*>(prefix), 4) != 4)
        return false;
    length = GetLength(prefix);
    return true;
}

bool ReadBytes(QDataStream* stream, uint8_t* bytes, uint32_t length)
{
    // The caller's buffer must hold at least `length` bytes.
    return stream && length <= uint32_t(INT_MAX)
        && stream->readRawData(reinterpret_cast<char*>(bytes), int(length)) == int(length);
}

// ---- Files --------------------------------------------------------------------------------------

bool WriteFileAtomically(const QString& path, const std::function<bool(QFileDevice*)>& before, const uint8_t* image,
                         uint32_t size, const QByteArray& after)
{
    if (!image)
        return false;
    // QSaveFile writes to a temporary file. commit replaces the target, and cancelWriting discards
    // the temporary file, leaving the old target untouched.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // The parts are written in the order companion, image, trailer. A failure in any part stops
    // the rest.
    const bool written = (!before || before(&file))
        && file.write(reinterpret_cast<const char*>(image), size) == int64_t(size)
        && (after.isEmpty() || file.write(after) == after.size());
    if (!written) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

CPrmCtrl* CompanionOf(CPrmCtrl* map)
{
    return map ? map->GetVoicePrmCtrl() : nullptr;
}

uint32_t CompanionFileSize(CPrmCtrl* map, const QString& path)
{
    CPrmCtrl* other = CompanionOf(map);
    return other ? CLibraryFile(other, path).GetFileSize() : 0;
}

std::function<bool(QFileDevice*)> CompanionWriter(CPrmCtrl* map, const QString& path)
{
    CPrmCtrl* other = CompanionOf(map);
    if (!other)
        return {};
    // The map pointer and the path are captured by value, so the map must outlive the writer.
    return [other, path](QFileDevice* file) { return CLibraryFile(other, path).WriteFile(file); };
}

QString FileNameOf(const QString& path)
{
    return QFileInfo(path).fileName();
}

QString FileTitleOf(const QString& path)
{
    return QFileInfo(path).completeBaseName();
}

// ---- Converters ---------------------------------------------------------------------------------

bool Convert(const uint8_t* data, uint64_t length, uint8_t* out, uint64_t outLength, CPirelFileConverter*& used)
{
    // Cleared first so that every failure reports no converter. The converter found is taken over
    // only on success.
    used = nullptr;
    if (!out || length > uint64_t(INT_MAX) || outLength > uint64_t(INT_MAX))
        return false;
    CPirelFileConverter* taken = nullptr;
    if (!CPirelFileConverter::ConvertFile(data, int(length), out, int(outLength), taken))
        return false;
    used = taken;
    return true;
}

} // namespace LibraryCarrier
