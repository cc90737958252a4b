/*
 * Reads assign styles from an INI definition file and converts parameter values between MIDI form
 * and data form. MakeList first reads AssignStyleList, which gives each style a minimum, a maximum
 * and a table index. It then reads every table named in AssignStyleDataList; the PlugInBoardType
 * table gets one entry per plug-in board after the file's entry 0. Styles below kFirstTableStyle
 * use fixed bit-packing rules, while higher styles look up a table whose entry index, written
 * big-endian, is the data form. byteAt and putByte keep every rule within `size` bytes.
 */
#include "CAsgnStyle.h"

#include "CIniFileJob.h"
#include "CMem.h"
#include "CPlugInBoardBlk.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr size_t kItemSize = 512;
const char* const kStyleListSection = "AssignStyleList";
const char* const kDataListSection = "AssignStyleDataList";
// The data table that the plug-in boards extend with their identification bytes.
const char* const kBoardTypeTable = "PlugInBoardType";

// Byte i of a value as a rule reads it: rules written for a fixed width read 0 past the value.
uint8_t byteAt(const uint8_t* bytes, int size, int i)
{
    // For example, with size 2, byte 3 reads as 0.
    return i < size ? bytes[i] : 0;
}

// Writes byte i only when it lies within the value.
void putByte(uint8_t* bytes, int size, int i, uint32_t value)
{
    if (i < size)
        bytes[i] = uint8_t(value);
}

void copyBytes(const uint8_t* in, uint8_t* out, int size)
{
    // memmove because input and output may overlap; identical pointers need no copy.
    if (in != out && size > 0)
        std::memmove(out, in, size_t(size));
}

bool usable(const uint8_t* in, const uint8_t* out, int size)
{
    // A size of 0 accepts null pointers, since nothing is read or written. A negative size is
    // refused.
    return size >= 0 && (size == 0 || (in && out));
}

} // namespace

CAsgnStyle::~CAsgnStyle()
{
    DeleteList();
}

// ---- definition file --------------------------------------------------------------------------

int CAsgnStyle::MakeList(const QString& path, const CPlugInBoardBlk* boards)
{
    // A rebuild starts from empty lists: table styles are numbered by their list position.
    DeleteList();
    // A zero result from the style list skips the tables. Each reader opens the file anew.
    if (!MakeAsgnList(path))
        return 0;
    return MakeAsgnDataList(path, boards);
}

int CAsgnStyle::MakeAsgnList(const QString& path)
{
    m_path = path;
    CIniFileJob ini(path);
    if (!ini.Opened())
        return CIniFileJob::FileJobErr();
    return ReadAsgnList(ini, m_info);
}

int CAsgnStyle::ReadAsgnList(CIniFileJob& ini, QList<AS_INFO>& list)
{
    int size = 0;
    if (!ini.GetSection(kStyleListSection) || !ini.GetItem("size", size))
        return CIniFileJob::FileJobErr();

    char item[kItemSize];
    for (int i = 0; i < size; ++i) {
        char key[16];
        // Items are keyed "0" to "size-1". The first missing key aborts, but entries appended
        // before it remain in the list.
        std::snprintf(key, sizeof key, "%d", i);
        if (!ini.GetItem(key, item, sizeof item))
            return CIniFileJob::FileJobErr();
        AS_INFO info;
        // One item holds three numbers: minimum, maximum and table index. Get2ndNumToken continues
        // within the same item, and each value is cut to int16.
        info.minimum = int16_t(ini.Get1stNumToken(item, CIniFileJob::kFieldSeparators));
        info.maximum = int16_t(ini.Get2ndNumToken());
        info.dataIndex = int16_t(ini.Get2ndNumToken());
        list.append(info);
    }
    return 1;
}

int CAsgnStyle::MakeAsgnDataList(const QString& path, const CPlugInBoardBlk* boards)
{
    m_path = path;
    CIniFileJob ini(path);
    if (!ini.Opened())
        return CIniFileJob::FileJobErr();
    return ReadAsgnDataList(ini, boards, m_data);
}

int CAsgnStyle::ReadAsgnDataList(CIniFileJob& ini, const CPlugInBoardBlk* boards, QList<AS_DATA>& list)
{
    int size = 0;
    if (!ini.GetSection(kDataListSection) || !ini.GetItem("size", size))
        return CIniFileJob::FileJobErr();

    for (int i = 0; i < size; ++i) {
        // Reading a table selects its section, so the list section is selected again each time.
        QString name;
        char key[16];
        std::snprintf(key, sizeof key, "%d", i);
        if (!ini.GetSection(kDataListSection) || !ini.GetItem(key, name))
            return CIniFileJob::FileJobErr();
        // A failed table aborts the read, but tables appended before it remain.
        if (!readTable(ini, name, boards, list))
            return CIniFileJob::FileJobErr();
    }
    return 1;
}

// Reads one data table; its section is the first of that name at or after the list section,
// since the short table names ("10", "11") recur for other lists of the file.
int CAsgnStyle::readTable(CIniFileJob& ini, const QString& name, const CPlugInBoardBlk* boards,
                          QList<AS_DATA>& list)
{
    if (!ini.GetSection(name, QString::fromLatin1(kDataListSection)))
        return 0;
    int entrySize = 0;
    int fileCount = 0;
    if (!ini.GetItem("prmSize", entrySize) || !ini.GetItem("size", fileCount))
        return 0;
    // A negative size counts as an empty table.
    if (fileCount < 0)
        fileCount = 0;

    const bool boardTable = name == QLatin1String(kBoardTypeTable);
    // Board entries are added only to the board-type table and only when boards are given.
    const int boardCount = boardTable && boards ? boards->GetPlugInBoardNum() : 0;
    const int count = fileCount + boardCount;
    // The total must fit table.count, which is an int16.
    if (count > INT16_MAX)
        return 0;

    AS_DATA table;
    table.count = int16_t(count);
    // entrySize is cut to one byte. The buffer holds count times entrySize zero bytes; for
    // example, 3 entries of 3 bytes give 9 bytes.
    table.entrySize = uint8_t(entrySize);
    table.entries.assign(size_t(count) * table.entrySize, 0);

    // The board-type table holds the file's own entry 0; entry k is then board k - 1.
    const int fileEntries = boardTable && fileCount > 1 ? 1 : fileCount;
    char item[kItemSize];
    char hex[CIniFileJob::kTokenTextMax + 1];
    // For example, with fileCount 4 and 2 boards, count is 6: only file entry 0 is read, boards
    // fill entries 1 and 2, and entries 3 to 5 stay zero.
    for (int i = 0; i < fileEntries; ++i) {
        char key[16];
        std::snprintf(key, sizeof key, "%d", i);
        if (!ini.GetItem(key, item, sizeof item))
            return 0;
        ini.Get1stStrToken(item, CIniFileJob::kFieldSeparators, hex, sizeof hex);
        CMem::SetByte(hex, table.entries.data() + size_t(i) * table.entrySize, table.entrySize);
    }
    for (int board = 0; board < boardCount; ++board) {
        const int entry = board + 1;
        PLUGIN_BOARD_INFO info;
        // With fileCount 0 and 2 boards, count is 2, so board 1 (entry 2) is skipped. A board
        // whose info cannot be read also leaves its entry zero.
        if (entry >= count || !boards->GetPlugInBoardInfo(board, &info))
            continue;
        char id[8];
        // Six hex digits, in the order msb, lsb, product number, handed to SetByte in the same way
        // as a file entry's hex token.
        std::snprintf(id, sizeof id, "%02X%02X%02X", info.msb, info.lsb, info.productNo);
        CMem::SetByte(id, table.entries.data() + size_t(entry) * table.entrySize, table.entrySize);
    }
    list.append(table);
    return 1;
}

void CAsgnStyle::DeleteList()
{
    m_info.clear();
    m_data.clear();
}

// ---- conversions ------------------------------------------------------------------------------

int CAsgnStyle::MidiToData(int style, const uint8_t* midi, uint8_t* data, int size) const
{
    // A table style is numbered from kFirstTableStyle, so style 105 uses style-list index 5.
    if (style < kFirstTableStyle)
        return MIDIToDataSys(style, midi, data, size);
    return MIDIToDataUser(style - kFirstTableStyle, midi, data, size);
}

int CAsgnStyle::DataToMidi(int style, const uint8_t* data, uint8_t* midi, int size) const
{
    if (style < kFirstTableStyle)
        return DataToMIDISys(style, data, midi, size);
    return DataToMIDIUser(style - kFirstTableStyle, data, midi, size);
}

int CAsgnStyle::MidiToDataMin(int style, const uint8_t* midiMin, uint8_t* data, int size) const
{
    return limitOf(style, false, midiMin, data, size);
}

int CAsgnStyle::MidiToDataMax(int style, const uint8_t* midiMax, uint8_t* data, int size) const
{
    return limitOf(style, true, midiMax, data, size);
}

int CAsgnStyle::limitOf(int style, bool maximum, const uint8_t* midiLimit, uint8_t* data, int size) const
{
    if (style < kFirstTableStyle)
        return MIDIToDataSys(style, midiLimit, data, size);
    const int index = style - kFirstTableStyle;
    if (!tableOf(index) || size < 0 || (size > 0 && !data))
        return 0;
    const AS_INFO& info = m_info.at(index);
    // A table style's limit is its own minimum or maximum, sign-extended and written big-endian;
    // the MIDI limit is ignored. For example, a minimum of -1 into 2 bytes gives FF FF.
    IntToByte(uint32_t(int32_t(maximum ? info.maximum : info.minimum)), data, size);
    return 1;
}

int CAsgnStyle::MIDIToDataSys(int style, const uint8_t* m, uint8_t* d, int n) const
{
    if (!usable(m, d, n))
        return 0;
    switch (style) {
    case 1: {
        // Each pair of nibbles forms one byte. For example, MIDI 03 0A 01 02 gives data 3A 12;
        // bits above 8 are dropped when the byte is stored.
        const uint32_t d0 = uint32_t(byteAt(m, n, 0)) << 4 | (byteAt(m, n, 1) & 0x0F);
        const uint32_t d1 = uint32_t(byteAt(m, n, 2)) << 4 | (byteAt(m, n, 3) & 0x0F);
        putByte(d, n, 0, d0);
        putByte(d, n, 1, d1);
        break;
    }
    case 2:
        putByte(d, n, 0, uint32_t(byteAt(m, n, 0)) << 4 | (byteAt(m, n, 1) & 0x0F));
        break;
    case 3: {
        // Keeps 3 bits of the first byte and the second byte. For example, 0A 45 gives w 0x145, so
        // the data is 02 45.
        const uint32_t w = uint32_t(byteAt(m, n, 0) & 7) << 7 | byteAt(m, n, 1);
        putByte(d, n, 0, w >> 7);
        putByte(d, n, 1, w & 0x7F);
        break;
    }
    case 4: {
        // Two 7-bit groups form a 14-bit value in two data bytes. For example, 01 7F gives 00 FF,
        // and 7F 7F gives 3F FF.
        const uint32_t w = uint32_t(byteAt(m, n, 0)) << 7 | byteAt(m, n, 1);
        putByte(d, n, 0, (w >> 8) & 0x3F);
        putByte(d, n, 1, w & 0xFF);
        break;
    }
    case 5:
        // Clears bit 7 of every byte; no byteAt is needed because the loop stays within n.
        for (int i = 0; i < n; ++i)
            d[i] = m[i] & 0x7F;
        break;
    case 6:
        // Writing d[i] never overtakes the reads at 2i, so the rule also works in place.
        for (int i = 0; i < n / 2; ++i)
            d[i] = uint8_t(m[2 * i] << 4 | (m[2 * i + 1] & 0x0F));
        break;
    case 7: {
        // Three 7-bit groups form a 21-bit value written in three bytes. For example, 01 00 00
        // gives w 0x4000, so the data is 00 40 00.
        const uint32_t w = uint32_t(byteAt(m, n, 0) & 0x7F) << 14 | uint32_t(byteAt(m, n, 1) & 0x7F) << 7
            | (byteAt(m, n, 2) & 0x7F);
        putByte(d, n, 0, w >> 16);
        putByte(d, n, 1, w >> 8);
        putByte(d, n, 2, w);
        break;
    }
    case 8: {
        // Four 7-bit groups form a 28-bit value, so the first data byte holds at most 4 bits.
        const uint32_t w = uint32_t(byteAt(m, n, 0) & 0x7F) << 21 | uint32_t(byteAt(m, n, 1) & 0x7F) << 14
            | uint32_t(byteAt(m, n, 2) & 0x7F) << 7 | (byteAt(m, n, 3) & 0x7F);
        putByte(d, n, 0, w >> 24);
        putByte(d, n, 1, w >> 16);
        putByte(d, n, 2, w >> 8);
        putByte(d, n, 3, w);
        break;
    }
    default:
        // Style 0, styles 9 to 99 and negative styles pass their bytes through unchanged.
        copyBytes(m, d, n);
        break;
    }
    return 1;
}

int CAsgnStyle::DataToMIDISys(int style, const uint8_t* d, uint8_t* m, int n) const
{
    if (!usable(d, m, n))
        return 0;
    switch (style) {
    case 1: {
        const uint8_t d0 = byteAt(d, n, 0);
        const uint8_t d1 = byteAt(d, n, 1);
        // Inverse of rule 1: each data byte is split into its high and low nibble. For example, 3A
        // 12 gives 03 0A 01 02.
        putByte(m, n, 0, d0 >> 4);
        putByte(m, n, 1, d0 & 0x0F);
        putByte(m, n, 2, d1 >> 4);
        putByte(m, n, 3, d1 & 0x0F);
        break;
    }
    case 2: {
        const uint8_t d0 = byteAt(d, n, 0);
        putByte(m, n, 0, d0 >> 4);
        putByte(m, n, 1, d0 & 0x0F);
        break;
    }
    case 3: {
        // Inverse of rule 3, with the same masks: for example, 02 45 gives 02 45.
        const uint32_t w = uint32_t(byteAt(d, n, 0) & 7) << 7 | byteAt(d, n, 1);
        putByte(m, n, 0, w >> 7);
        putByte(m, n, 1, w & 0x7F);
        break;
    }
    case 4: {
        // The 16-bit value loses its top two bits when split into 7-bit groups. For example, 00 FF
        // gives 01 7F.
        const uint32_t w = uint32_t(byteAt(d, n, 0)) << 8 | byteAt(d, n, 1);
        putByte(m, n, 0, (w >> 7) & 0x7F);
        putByte(m, n, 1, w & 0x7F);
        break;
    }
    case 5:
        for (int i = 0; i < n; ++i)
            m[i] = d[i] & 0x7F;
        break;
    case 7: {
        // The 24-bit value keeps its low 21 bits in three 7-bit groups. For example, 00 40 00
        // gives 01 00 00.
        const uint32_t w = uint32_t(byteAt(d, n, 0)) << 16 | uint32_t(byteAt(d, n, 1)) << 8 | byteAt(d, n, 2);
        putByte(m, n, 0, (w >> 14) & 0x7F);
        putByte(m, n, 1, (w >> 7) & 0x7F);
        putByte(m, n, 2, w & 0x7F);
        break;
    }
    case 8: {
        // The 32-bit value keeps its low 28 bits in four 7-bit groups.
        const uint32_t w = uint32_t(byteAt(d, n, 0)) << 24 | uint32_t(byteAt(d, n, 1)) << 16
            | uint32_t(byteAt(d, n, 2)) << 8 | byteAt(d, n, 3);
        putByte(m, n, 0, (w >> 21) & 0x7F);
        putByte(m, n, 1, (w >> 14) & 0x7F);
        putByte(m, n, 2, (w >> 7) & 0x7F);
        putByte(m, n, 3, w & 0x7F);
        break;
    }
    default:
        // Style 6 has no rule of its own in this direction: its bytes go out as they are.
        copyBytes(d, m, n);
        break;
    }
    return 1;
}

const AS_DATA* CAsgnStyle::tableOf(int index) const
{
    if (index < 0 || index >= m_info.size())
        return nullptr;
    // The style-list entry names its table by position in m_data.
    const int table = m_info.at(index).dataIndex;
    if (table < 0 || table >= m_data.size())
        return nullptr;
    return &m_data.at(table);
}

int CAsgnStyle::MIDIToDataUser(int index, const uint8_t* midi, uint8_t* data, int size) const
{
    const AS_DATA* table = tableOf(index);
    if (!table || !usable(midi, data, size))
        return 0;
    // Entries are compared `size` bytes apart, whatever their own size; comparing stops where
    // the table's bytes end.
    const size_t step = size_t(size);
    const size_t total = table->entries.size();
    for (int i = 0; i < table->count; ++i) {
        const size_t offset = size_t(i) * step;
        if (offset + step > total)
            break;
        // The data value is the index of the matching entry. For example, with size 3, MIDI bytes
        // equal to table bytes 3 to 5 give entry 1, so data 00 00 01. A step of 0 matches entry 0
        // at once. When nothing matches, 0 is returned and the data is left untouched.
        if (step == 0 || std::memcmp(table->entries.data() + offset, midi, step) == 0) {
            IntToByte(uint32_t(i), data, size);
            return 1;
        }
    }
    return 0;
}

int CAsgnStyle::DataToMIDIUser(int index, const uint8_t* data, uint8_t* midi, int size) const
{
    const AS_DATA* table = tableOf(index);
    if (!table || !usable(data, midi, size))
        return 0;
    // The data value is read as an entry index. For example, 00 02 with entrySize 3 selects table
    // bytes 6 to 8, provided the index and those bytes exist.
    const uint32_t entry = ByteToUInt(data, size);
    const size_t entrySize = table->entrySize;
    if (table->count <= 0 || entry >= uint32_t(table->count)
        || (size_t(entry) + 1) * entrySize > table->entries.size())
        return 0;
    const uint8_t* bytes = table->entries.data() + size_t(entry) * entrySize;
    const size_t n = size_t(size);
    if (entrySize < n) {
        // A narrow entry stands right-aligned in the value.
        std::memset(midi, 0, n - entrySize);
        std::memcpy(midi + (n - entrySize), bytes, entrySize);
    } else if (n > 0) {
        // A wide entry gives only its last n bytes, its low-order end.
        std::memcpy(midi, bytes + (entrySize - n), n);
    }
    return 1;
}

void CAsgnStyle::IntToByte(uint32_t n, uint8_t* out, int size)
{
    if (!out)
        return;
    // Fills from the last byte upward. For example, 0x1234 into 3 bytes gives 00 12 34, and any
    // byte more than four from the end is 0.
    for (int i = size - 1, shift = 0; i >= 0; --i, shift += 8)
        out[i] = shift < 32 ? uint8_t(n >> shift) : 0;
}

uint32_t CAsgnStyle::ByteToUInt(const uint8_t* bytes, int size)
{
    uint32_t value = 0;
    // Once more than 4 bytes are read, the earlier bytes are shifted out, leaving the value of the
    // last four.
    for (int i = 0; bytes && i < size; ++i)
        value = value << 8 | bytes[i];
    return value;
}
