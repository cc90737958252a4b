#include "CDispStyle.h"

#include "CIniFileJob.h"
#include "CMem.h"
#include "CPlugInBoardBlk.h"

#include <cstdio>

namespace {

constexpr size_t kItemSize = 512;
const char* const kListSection = "DispStyleList";
// Tables that the plug-in boards extend with one entry each, keyed by the board's identity.
const char* const kBoardNameTable = "PlugInBoardName";
const char* const kVoiceFileTable = "PlugInVoiceFileName";

// Byte i of the value; the fixed-width rules read 0 past its end.
uint32_t byteAt(const uint8_t* bytes, int count, int i)
{
    return i < count ? bytes[i] : 0;
}

// Decimal in the C locale, filled with blanks on the left up to `width`.
QString decimal(int64_t value, int width = 0)
{
    return QString::number(value).rightJustified(width, QLatin1Char(' '));
}

// The rules compute as the instrument's editor always has, in 32-bit signed arithmetic; the sum
// is formed wider and wrapped so that the extreme values stay defined.
int32_t wrap32(int64_t value)
{
    return int32_t(uint32_t(uint64_t(value)));
}

// Fixed-point text of v / divisor; the division is done in single precision, as the instrument's
// own editor shows these values.
QString fixedPoint(int32_t v, float divisor, int decimals, int width)
{
    const float value = float(v) / divisor;
    return QString::number(double(value), 'f', decimals).rightJustified(width, QLatin1Char(' '));
}

} // namespace

CDispStyle::~CDispStyle()
{
    DeleteList();
}

// ---- definition file --------------------------------------------------------------------------

int CDispStyle::MakeList(const QString& path, const CPlugInBoardBlk* boards)
{
    // A rebuild starts from empty lists: table styles are numbered by their list position.
    DeleteList();
    m_path = path;
    CIniFileJob ini(path);
    if (!ini.Opened())
        return CIniFileJob::FileJobErr();
    return ReadDispStyleList(ini, m_tables, false, boards, &m_boardNameTable);
}

int CDispStyle::ReadDispStyleList(CIniFileJob& ini, QList<DSOBJ>& tables, bool boardFile,
                                  const CPlugInBoardBlk* boards, int32_t* boardNameTable)
{
    int size = 0;
    if (!ini.GetSection(kListSection) || !ini.GetItem("size", size))
        return CIniFileJob::FileJobErr();

    for (int i = 0; i < size; ++i) {
        // Reading a table selects its section, so the list section is selected again each time.
        QString name;
        char key[16];
        std::snprintf(key, sizeof key, "%d", i);
        if (!ini.GetSection(kListSection) || !ini.GetItem(key, name))
            return CIniFileJob::FileJobErr();
        DSOBJ table;
        if (!readTable(ini, name, boardFile, boards, table))
            return CIniFileJob::FileJobErr();
        tables.append(table);
        if (!boardFile && boardNameTable
            && (table.name == QLatin1String(kBoardNameTable) || table.name == QLatin1String(kVoiceFileTable)))
            *boardNameTable = int32_t(tables.size() - 1);
    }
    return 1;
}

// Reads one table; its section is the first of that name at or after the list section, since
// the short table names ("10", "11") recur for other lists of the file.
int CDispStyle::readTable(CIniFileJob& ini, const QString& name, bool boardFile, const CPlugInBoardBlk* boards,
                          DSOBJ& table)
{
    if (!ini.GetSection(name, QString::fromLatin1(kListSection)))
        return 0;
    int keyWidth = 0;
    int size = 0;
    if (!ini.GetItem("szPrm", keyWidth) || !ini.GetItem("size", size))
        return 0;
    if (size <= 0)
        return 1;

    table.name = name;
    table.keyWidth = uint8_t(keyWidth);
    const bool boardNames = !boardFile && name == QLatin1String(kBoardNameTable);
    const bool voiceFiles = !boardFile && name == QLatin1String(kVoiceFileTable);

    // The board tables hold one entry of the file's own; the boards supply the rest.
    const int fileEntries = boardNames || voiceFiles ? 1 : size;
    char item[kItemSize];
    for (int i = 0; i < fileEntries; ++i) {
        char key[16];
        std::snprintf(key, sizeof key, "%d", i);
        if (!ini.GetItem(key, item, sizeof item))
            return 0;
        QString keyText;
        QString text;
        ini.Get1stStrToken(item, CIniFileJob::kFieldSeparators, keyText);
        ini.Get2ndStrToken(text);
        // A board's tables have always kept the first text of a key, the model's the last.
        if (!boardFile || !table.entries.contains(keyText))
            table.entries.insert(keyText, text);
    }

    if ((boardNames || voiceFiles) && boards) {
        for (int board = 0; board < boards->GetPlugInBoardNum(); ++board) {
            PLUGIN_BOARD_INFO info;
            if (!boards->GetPlugInBoardInfo(board, &info))
                continue;
            const QString key = QString::asprintf("%02X%02X%02X", info.msb, info.lsb, info.productNo);
            table.entries.insert(key, boardNames ? info.name : info.voiceFile);
        }
    }
    return 1;
}

void CDispStyle::DeleteList()
{
    m_tables.clear();
    m_boardNameTable = -1;
}

const DSOBJ* CDispStyle::GetDispStyleObj(int index) const
{
    if (index < 0 || index >= m_tables.size())
        return nullptr;
    return &m_tables.at(index);
}

// ---- texts ------------------------------------------------------------------------------------

int CDispStyle::GetDispStyle(int style, const uint8_t* bytes, int count, QString& text,
                             const CPlugInBoardBlk* boards) const
{
    if (style >= kFirstTableStyle)
        return DispStyleUser(style, bytes, count, text, boards);
    return DispStyleSys(style, bytes, count, text);
}

uint32_t CDispStyle::BYTEToDWORD(const uint8_t* bytes, int count)
{
    uint32_t value = 0;
    for (int i = 0; bytes && i < count && i < 4; ++i)
        value = value << 8 | bytes[i];
    return value;
}

int CDispStyle::DispStyleSys(int style, const uint8_t* bytes, int count, QString& text) const
{
    if (count < 0 || (count > 0 && !bytes))
        return 0;
    const int64_t v = int32_t(BYTEToDWORD(bytes, count));
    const auto b = [bytes, count](int i) { return int64_t(byteAt(bytes, count, i)); };

    int64_t result = 0;
    switch (style) {
    case 1: {
        // Centred at 1024: below the centre the offset is shown with its sign, like every
        // other offset style.
        const int64_t w = ((b(0) * 16 + b(1)) * 16 + b(2)) * 16 + b(3);
        result = w - 1024;
        break;
    }
    case 2:
        result = b(0) * 16 + b(1) - 128;
        break;
    case 3:
        text = decimal(b(0) + 1, 3);
        return 1;
    case 4:
    case 5:
        text = decimal(b(0), 3);
        return 1;
    case 6:
        text = fixedPoint(int32_t(v), 10.0f, 1, 1);
        return 1;
    case 7:
        text = fixedPoint(int32_t(v), 100.0f, 2, 2);
        return 1;
    case 8: result = v - 64; break;
    case 9: result = v - 128; break;
    case 10: result = v - 256; break;
    case 11: result = 3 * v - 192; break;
    case 12: result = v - 100; break;
    case 13: result = v - 200; break;
    case 14: result = 2 * v; break;
    case 15: result = 3 * v; break;
    case 16: result = v + 64; break;
    case 17: result = v + 128; break;
    case 18: result = v + 256; break;
    case 19: result = 3 * v + 192; break;
    case 20: result = v + 100; break;
    case 21: result = v + 200; break;
    case 22: result = v + 1; break;
    case 23: result = -v; break;
    case 24: result = v - 512; break;
    case 25: result = v - 1024; break;
    case 26: result = v - 2048; break;
    case 27: result = v - 4096; break;
    case 28: result = v - 8192; break;
    case 29: result = v - 16384; break;
    case 30: result = v - 32768; break;
    case 31: result = v - 65536; break;
    case 33: result = v - 262144; break;
    case 34: result = v - 524288; break;
    case 35: result = v - 1048576; break;
    case 36: result = 10 * v; break;
    case 37: result = 100 * v; break;
    default:
        // Style 32, the unused numbers and the negative "not shown" marks have no text.
        return 0;
    }
    text = decimal(wrap32(result));
    return 1;
}

int CDispStyle::DispStyleUser(int style, const uint8_t* bytes, int count, QString& text,
                              const CPlugInBoardBlk* boards) const
{
    if (count < 0 || (count > 0 && !bytes))
        return 0;
    QString key = CMem::GetByteToStr(bytes, count, false);
    text = count > 0 ? QString::asprintf("%02x", unsigned(bytes[count - 1])) : QString();

    const DSOBJ* table = GetDispStyleObj(style - kFirstTableStyle);
    DSOBJ boardTable;
    if (!table) {
        if (!boards || style < kFirstBoardStyle || !boards->GetPlugInBoardDispStyle(style - kFirstBoardStyle, boardTable))
            return 0;
        table = &boardTable;
    }

    if (table->keyWidth)
        key = key.right(2 * int(table->keyWidth));
    const auto entry = table->entries.constFind(key);
    if (entry == table->entries.constEnd())
        return 0;
    text = entry.value();
    return 1;
}
