/*
 * Reads a memory map's definition file into two lists: MIDI types from the midi_format section,
 * each naming four template indices, and templates from the sections that midi_format_list names.
 * MakeList clears both lists first, then stops at the first missing item and returns the file
 * job's error, keeping what was appended up to then. Lookups by index return a default value or
 * null outside the lists. paramChangeFormat resolves a type's parameter-change entry to its
 * template for the address length and the name text.
 */
#include "CMidiFormat.h"

#include "CIniFileJob.h"
#include "CMem.h"

namespace {

constexpr size_t kItemSize = 512;

// Reads one required decimal item into `target`; false when it is missing.
template <typename T>
bool readNumber(CIniFileJob& ini, const char* key, T& target)
{
    // Every item is read as an int and converted to T, so values outside T's range are narrowed.
    int value = 0;
    if (!ini.GetItem(key, value))
        return false;
    target = T(value);
    return true;
}

bool readTemplate(CIniFileJob& ini, const char* section, MIDI_FRMT& format)
{
    if (!ini.GetSection(section))
        return false;

    char item[kItemSize];
    // Every item up to modify_flag is required; the first missing one fails the whole template.
    if (!readNumber(ini, "midi_type", format.kind))
        return false;

    if (!ini.GetItem("midi_format", item, sizeof item))
        return false;
    // The item holds a byte count followed by hexadecimal text; the count is checked before any
    // allocation because the template's length is an int16_t.
    const int count = ini.Get1stNumToken(item, CIniFileJob::kFieldSeparators);
    char hex[kItemSize];
    ini.Get2ndStrToken(hex, sizeof hex);
    if (count < 0 || count > INT16_MAX)
        return false;
    format.bytes = QByteArray(count, '\0');
    // Converts the hexadecimal text into exactly `count` bytes of the template.
    CMem::SetByte(hex, reinterpret_cast<uint8_t*>(format.bytes.data()), count);
    format.length = int16_t(count);

    if (!readNumber(ini, "device_num_pos", format.devicePos) || !readNumber(ini, "byte_count_pos", format.byteCountPos)
        || !readNumber(ini, "adrs_pos", format.addressPos))
        return false;

    if (!ini.GetItem("checksum", item, sizeof item))
        return false;
    // The checksum item holds the first summed position, or -1 for none, then a second number.
    format.checksumStart = int16_t(ini.Get1stNumToken(item, CIniFileJob::kFieldSeparators));
    format.checksumField2 = uint8_t(ini.Get2ndNumToken());

    int flag = 0;
    if (!readNumber(ini, "header", flag))
        return false;
    // Any nonzero value becomes 1.
    format.header = flag ? 1 : 0;
    if (!readNumber(ini, "adrsLen", format.addressLength))
        return false;
    if (!readNumber(ini, "modify_flag", flag))
        return false;
    format.modifyFlag = flag ? 1 : 0;

    // Optional: a template without an inserted value leaves them 0.
    readNumber(ini, "data_pos", format.dataPos);
    readNumber(ini, "data_len_status", format.dataLenStatus);
    readNumber(ini, "data_status", format.dataStatus);
    readNumber(ini, "data_offset", format.dataOffset);
    return true;
}

} // namespace

CMidiFormat::~CMidiFormat() = default;

int CMidiFormat::MakeList(const QString& path)
{
    // A rebuild of the map reads the lists afresh instead of appending a second set.
    DeleteList();
    m_path = path;
    CIniFileJob ini(path);
    if (!ini.Opened())
        return CIniFileJob::FileJobErr();

    char item[kItemSize];
    int size = 0;
    if (!ini.GetSection("midi_format") || !ini.GetItem("size", size))
        return CIniFileJob::FileJobErr();
    // Item i gives type i's four template indices, each narrowed to int8_t; a missing item fails
    // the whole list.
    for (int i = 0; i < size; ++i) {
        if (!ini.GetItem(QByteArray::number(i).constData(), item, sizeof item))
            return CIniFileJob::FileJobErr();
        MIDI_TYPE type;
        type.format[0] = int8_t(ini.Get1stNumToken(item, CIniFileJob::kFieldSeparators));
        for (int f = 1; f < 4; ++f)
            type.format[f] = int8_t(ini.Get2ndNumToken());
        m_types.append(type);
    }

    if (!ini.GetSection("midi_format_list") || !ini.GetItem("size", size))
        return CIniFileJob::FileJobErr();
    // The names are all read first because readTemplate selects each template's own section,
    // leaving midi_format_list.
    QList<QByteArray> sections;
    for (int i = 0; i < size; ++i) {
        char name[64];
        if (!ini.GetItem(QByteArray::number(i).constData(), name, sizeof name))
            return CIniFileJob::FileJobErr();
        sections.append(name);
    }

    for (const QByteArray& section : sections) {
        MIDI_FRMT format;
        if (!readTemplate(ini, section.constData(), format))
            return CIniFileJob::FileJobErr();
        m_formats.append(format);
    }
    // 1 on success; failures return the file job's error code.
    return 1;
}

void CMidiFormat::DeleteList()
{
    m_formats.clear();
    m_types.clear();
}

MIDI_TYPE CMidiFormat::GetMidiTypeInfo(int n) const
{
    // A default MIDI_TYPE, all indices 0, outside the list.
    return (n >= 0 && n < m_types.size()) ? m_types.at(n) : MIDI_TYPE();
}

MIDI_FRMT CMidiFormat::GetMidiFrmtInfo(int t) const
{
    return (t >= 0 && t < m_formats.size()) ? m_formats.at(t) : MIDI_FRMT();
}

const MIDI_FRMT* CMidiFormat::paramChangeFormat(int n) const
{
    if (n < 0 || n >= m_types.size())
        return nullptr;
    const int t = m_types.at(n).format[MIDI_TYPE::ParamChange];
    // The pointer refers into m_formats and holds only until the lists are cleared or rebuilt.
    return (t >= 0 && t < m_formats.size()) ? &m_formats.at(t) : nullptr;
}

int CMidiFormat::GetAdrLen(int n) const
{
    const MIDI_FRMT* format = paramChangeFormat(n);
    return format ? format->addressLength : 0;
}

QString CMidiFormat::GetMidiTypeName(int n) const
{
    const MIDI_FRMT* format = paramChangeFormat(n);
    if (!format)
        return QString();
    return CMem::GetByteToStr(reinterpret_cast<const uint8_t*>(format->bytes.constData()), format->bytes.size(), true);
}
