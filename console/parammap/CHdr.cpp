/*
 * Loads header templates from a definition file. Section LibHdrTplList names one section per
 * template. Each of those holds a column count and numbered items, and each item's fields are
 * split into one column. A missing section or item, or a malformed column, ends loading with
 * FileJobErr and keeps the templates read before it. Lookups by template and column index answer
 * empty for any index outside the lists.
 */
#include "CHdr.h"

#include "CIniFileJob.h"
#include "CMem.h"

namespace {

// Size of the item text buffer and of each field buffer.
constexpr size_t kItemSize = 512;

// Fields in order: name flag, address length, MIDI type, two hexadecimal addresses, count, display
// style and caption. The length limit is half of kTokenTextMax, 127, which keeps two hex
// characters per byte within the token text limit.
bool readColumn(CIniFileJob& ini, const char* text, LIBHDRDATA& column)
{
    column.nameFlag = ini.Get1stNumToken(text, CIniFileJob::kFieldSeparators) ? 1 : 0;
    const int length = ini.Get2ndNumToken();
    column.midiType = int16_t(ini.Get2ndNumToken());
    if (length < 0 || length > CIniFileJob::kTokenTextMax / 2)
        return false;
    column.addressLength = int16_t(length);

    char field[kItemSize];
    ini.Get2ndStrToken(field, sizeof field);
    if (!CMem::IsHexText(field, length))
        return false;
    column.address = CMem::HexToBytes(field, length);
    ini.Get2ndStrToken(field, sizeof field);
    if (!CMem::IsHexText(field, length))
        return false;
    column.secondAddress = CMem::HexToBytes(field, length);

    column.count = int16_t(ini.Get2ndNumToken());
    column.displayStyle = int16_t(ini.Get2ndNumToken());
    QString caption;
    ini.Get2ndStrToken(caption);
    column.caption = caption;
    return true;
}

} // namespace

CHdr::~CHdr() = default;

// Clears earlier templates first, so loading twice does not stack them.
int CHdr::MakeList(const QString& path)
{
    DeleteList();
    m_path = path;
    CIniFileJob ini(path);
    QList<QByteArray> sections;
    if (!ini.Opened() || !ini.GetSection("LibHdrTplList") || !ini.GetNumberedList(sections))
        return CIniFileJob::FileJobErr();

    char item[kItemSize];
    for (const QByteArray& section : sections) {
        int columns = 0;
        if (!ini.GetSection(section.constData()) || !ini.GetItem("size", columns))
            return CIniFileJob::FileJobErr();
        QList<LIBHDRDATA> header;
        for (int c = 0; c < columns; ++c) {
            LIBHDRDATA column;
            if (!ini.GetItem(QByteArray::number(c).constData(), item, sizeof item) || !readColumn(ini, item, column))
                return CIniFileJob::FileJobErr();
            header.append(column);
        }
        m_templates.append(header);
    }
    return 1;
}

void CHdr::DeleteList()
{
    m_templates.clear();
}

int CHdr::GetHdrNum(int t) const
{
    return (t >= 0 && t < m_templates.size()) ? int(m_templates.at(t).size()) : 0;
}

// An unknown template also yields an empty column, because its column count is 0.
LIBHDRDATA CHdr::GetHdrData(int t, int c) const
{
    if (c < 0 || c >= GetHdrNum(t))
        return LIBHDRDATA();
    return m_templates.at(t).at(c);
}
