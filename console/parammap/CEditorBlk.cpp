#include "CEditorBlk.h"

#include "CIniFileJob.h"
#include "CMem.h"
#include "CMidiCtrl.h"
#include "CMidiFormat.h"
#include "CPlugInBoardBlk.h"
#include "CPrmCtrl.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <new>

namespace {

// Block section names are kept in buffers of this size, terminator included.
constexpr size_t kBlockNameSize = 64;

// The first token of the item, read as a decimal number.
bool readFirstNumber(CIniFileJob& ini, const char* key, int& number)
{
    QByteArray text;
    if (!ini.GetItem(key, text))
        return false;
    number = ini.Get1stNumToken(text.constData(), CIniFileJob::kFieldSeparators);
    return true;
}

bool readFlag(CIniFileJob& ini, const char* key, int32_t& flag)
{
    int value = 0;
    if (!ini.GetItem(key, value))
        return false;
    flag = value ? 1 : 0;
    return true;
}

// One byte from the first two hexadecimal digits of the item's first token.
bool readHexByte(CIniFileJob& ini, const char* key, uint8_t& byte)
{
    QByteArray text;
    if (!ini.GetItem(key, text))
        return false;
    char buffer[CIniFileJob::kTokenTextMax + 1];
    ini.Get1stStrToken(text.constData(), CIniFileJob::kFieldSeparators, buffer, sizeof buffer);
    CMem::SetByte(buffer, &byte, 1);
    return true;
}

uint8_t hexByteOf(const QByteArray& token)
{
    uint8_t byte = 0;
    CMem::SetByte(token.constData(), &byte, 1);
    return byte;
}

bool rangeHolds(const BLKADRINFO& range, const uint8_t* address, int length)
{
    if (!range.first || !range.last)
        return false;
    for (int i = 0; i < length; ++i) {
        if (address[i] < range.first[i] || address[i] > range.last[i])
            return false;
    }
    return true;
}

// The address with every repeating byte of the range set to the range's first byte.
void baseOf(const BLKADRINFO& range, const uint8_t* address, int length, uint8_t* base)
{
    for (int i = 0; i < length; ++i) {
        const bool repeats = range.repeatLow && range.repeatHigh && range.repeatLow[i] != range.repeatHigh[i];
        base[i] = repeats ? range.first[i] : address[i];
    }
}

} // namespace

CEditorBlk::CEditorBlk() = default;

CEditorBlk::~CEditorBlk()
{
    DeleteList();
}

void CEditorBlk::InitSet(CPrmCtrl* map, CMidiFormat* templates)
{
    m_pPrmCtrl = map;
    m_pMidiFormat = templates;
}

int CEditorBlk::adrLen(int16_t type) const
{
    const int length = m_pMidiFormat ? m_pMidiFormat->GetAdrLen(type) : 0;
    return length > 0 ? length : 0;
}

// ---- Block storage --------------------------------------------------------------------------

template <typename T>
T* BLKSTORE::add(std::vector<Array<T>>& arrays, int64_t count)
{
    if (count < 0 || count > INT32_MAX)
        return nullptr;
    T* data = new (std::nothrow) T[size_t(count)]();
    if (data)
        arrays.push_back(Array<T>{std::unique_ptr<T[]>(data), count});
    return data;
}

uint8_t* BLKSTORE::NewBytes(int64_t count)
{
    return add(m_bytes, count);
}

BLKADRINFO* BLKSTORE::NewRanges(int count)
{
    return add(m_ranges, count);
}

BLKPRM* BLKSTORE::NewPrms(int count)
{
    return add(m_prms, count);
}

void BLKSTORE::Clear()
{
    m_prms.clear();
    m_ranges.clear();
    m_bytes.clear();
}

// Copies of one kind of array, and the place in them that a pointer into the originals had.
template <typename T>
class BLKSTORE::Copies {
public:
    Copies(const std::vector<Array<T>>& from, std::vector<Array<T>>& to)
        : m_from(from)
        , m_to(to)
    {
        for (size_t i = 0; i < from.size(); ++i) {
            T* copy = add(to, from[i].count);
            if (!copy) {
                m_ok = false;
                return;
            }
            std::copy(from[i].data.get(), from[i].data.get() + from[i].count, copy);
            m_start.emplace(address(from[i].data.get()), i);
        }
    }

    bool ok() const { return m_ok; }

    // Null for null and for a pointer into none of the originals.
    T* operator()(const T* old) const
    {
        if (!old || m_start.empty())
            return nullptr;
        auto it = m_start.upper_bound(address(old));
        if (it == m_start.begin())
            return nullptr;
        --it;
        const uintptr_t offset = (address(old) - it->first) / sizeof(T);
        const Array<T>& source = m_from[it->second];
        if (offset > 0 && int64_t(offset) >= source.count)
            return nullptr;
        return m_to[it->second].data.get() + offset;
    }

private:
    static uintptr_t address(const T* pointer) { return reinterpret_cast<uintptr_t>(pointer); }

    const std::vector<Array<T>>& m_from;
    std::vector<Array<T>>& m_to;
    std::map<uintptr_t, size_t> m_start; // first address of each original -> its index
    bool m_ok = true;
};

bool BLKSTORE::CopyTo(BLKSTORE& to, BLK* blocks, size_t count) const
{
    BLKSTORE copy;
    const Copies<uint8_t> bytes(m_bytes, copy.m_bytes);
    const Copies<BLKADRINFO> ranges(m_ranges, copy.m_ranges);
    const Copies<BLKPRM> prms(m_prms, copy.m_prms);
    if (!bytes.ok() || !ranges.ok() || !prms.ok()) {
        to.Clear();
        return false;
    }
    for (Array<BLKADRINFO>& array : copy.m_ranges) {
        for (int64_t i = 0; i < array.count; ++i) {
            BLKADRINFO& range = array.data[i];
            range.first = bytes(range.first);
            range.last = bytes(range.last);
            range.repeatLow = bytes(range.repeatLow);
            range.repeatHigh = bytes(range.repeatHigh);
        }
    }
    for (Array<BLKPRM>& array : copy.m_prms) {
        for (int64_t i = 0; i < array.count; ++i) {
            BLKPRM& prm = array.data[i];
            prm.address = bytes(prm.address);
            prm.minimum = bytes(prm.minimum);
            prm.maximum = bytes(prm.maximum);
        }
    }
    for (size_t b = 0; blocks && b < count; ++b) {
        BLK& blk = blocks[b];
        blk.adrsInfo = ranges(blk.adrsInfo);
        blk.defImage = bytes(blk.defImage);
        blk.curImage = bytes(blk.curImage);
        blk.cmpImage = bytes(blk.cmpImage);
        blk.prm = prms(blk.prm);
        blk.paramDirtyFlags = bytes(blk.paramDirtyFlags);
    }
    to = std::move(copy);
    return true;
}

// ---- Reading the model ------------------------------------------------------------------------

int CEditorBlk::MakeList(const QString& path)
{
    m_path = path;
    CIniFileJob ini(path);
    if (!ini.Opened())
        return CIniFileJob::FileJobErr();

    if (!readCommonInfo(ini))
        return CIniFileJob::FileJobErr();
    if (m_voiceMode && !readVoiceMode(ini))
        return CIniFileJob::FileJobErr();
    readVoiceNameInfo(ini);
    if (m_partMode && !readPartMode(ini))
        return CIniFileJob::FileJobErr();
    if (!readDisableCmd(ini) || !readAssignRules(ini) || !readBlocks(ini) || !readSaveInfo(ini)
        || !readSoloMuteInfo(ini))
        return CIniFileJob::FileJobErr();

    return m_initLink.MakeList(m_path, m_pMidiFormat);
}

int CEditorBlk::readCommonInfo(CIniFileJob& ini)
{
    if (!ini.GetSection("common_info") || !readFlag(ini, "edit_mode", m_editMode))
        return 0;

    // Optional settings fall back to their defaults, so that a model read again keeps nothing of
    // the file read before.
    m_initFile.clear();
    ini.GetItem("init_file", m_initFile);
    m_partMode = 0;
    readFlag(ini, "part_mode", m_partMode);

    QByteArray numbers;
    m_libMode = 0;
    if (ini.GetItem("lib_mode", numbers)) {
        m_libMode = ini.Get1stNumToken(numbers.constData(), CIniFileJob::kFieldSeparators) ? 1 : 0;
        m_libModeValue = ini.Get2ndNumToken();
    }
    m_initialEdit[0] = m_initialEdit[1] = -1;
    if (ini.GetItem("initial_edit", numbers)) {
        m_initialEdit[0] = ini.Get1stNumToken(numbers.constData(), CIniFileJob::kFieldSeparators);
        m_initialEdit[1] = ini.Get2ndNumToken();
    }
    m_storeMode = 0;
    readFlag(ini, "store_mode", m_storeMode);
    m_voiceMode = 0;
    readFlag(ini, "voice_mode", m_voiceMode);
    return 1;
}

int CEditorBlk::readVoiceMode(CIniFileJob& ini)
{
    QByteArray text;
    if (!ini.GetSection("voice_mode") || !ini.GetItem("midi_format", text))
        return 0;
    const int count = ini.Get1stNumToken(text.constData(), CIniFileJob::kFieldSeparators);
    if (count < 0)
        return 0;
    m_voiceModeMsg = CMem::HexToBytes(ini.NextToken(), count);

    int position = 0;
    if (!ini.GetItem("data_pos", position) || !readHexByte(ini, "mode_on", m_voiceModeOn)
        || !readHexByte(ini, "mode_off", m_voiceModeOff))
        return 0;
    m_voiceModeDataPos = position;
    return 1;
}

void CEditorBlk::readVoiceNameInfo(CIniFileJob& ini)
{
    m_terminator = ' ';
    if (!ini.GetSection("voice_name_info"))
        return;
    readHexByte(ini, "terminator", m_terminator);

    int count = 0;
    if (ini.GetItem("invalid_num", count) && count > 0) {
        m_invalidChars = QByteArray(count, '\0');
        for (int i = 0; i < count; ++i) {
            uint8_t character = 0;
            if (readHexByte(ini, QByteArray::number(i).constData(), character))
                m_invalidChars[i] = char(character);
        }
    }
    count = 0;
    if (ini.GetItem("invalid_head_num", count) && count > 0) {
        m_invalidHeadChars = QByteArray(count, '\0');
        for (int i = 0; i < count; ++i) {
            uint8_t character = 0;
            if (readHexByte(ini, ("head" + QByteArray::number(i)).constData(), character))
                m_invalidHeadChars[i] = char(character);
        }
    }
}

int CEditorBlk::readPartMode(CIniFileJob& ini)
{
    int number = 0;
    if (!ini.GetSection("part_mode") || !ini.GetItem("part_max", number))
        return 0;
    m_partMax = uint8_t(number);
    if (!ini.GetItem("board_max", number))
        return 0;
    m_boardMax = uint8_t(number);
    if (ini.GetItem("automatic_midi_ch", number))
        m_autoMidiCh = number ? 1 : 0;
    int size = 0;
    if (!ini.GetItem("data_pos", m_partDataPos) || !ini.GetItem("data_status", m_partDataStatus)
        || !ini.GetItem("waitTime", m_partWaitTime) || !ini.GetItem("size", size))
        return 0;

    for (int i = 0; i < size; ++i) {
        QByteArray text;
        if (!ini.GetItem(QByteArray::number(i).constData(), text))
            return 0;
        PARTASSIGN_DATA entry;
        entry.midiType = int16_t(CIniFileJob::DecimalOf(ini.FirstToken(text)));
        const int length = adrLen(entry.midiType);
        if (length == 0)
            return 0;
        entry.address = CMem::HexToBytes(ini.NextToken(), length);
        entry.count = uint8_t(CIniFileJob::DecimalOf(ini.NextToken()));
        entry.data = CMem::HexToBytes(ini.NextToken(), entry.count);
        const QByteArray rule = ini.NextToken();
        entry.rule = rule.isEmpty() ? int16_t(-1) : int16_t(CIniFileJob::DecimalOf(rule));
        m_partAssign.append(entry);
    }
    return 1;
}

int CEditorBlk::readDisableCmd(CIniFileJob& ini)
{
    if (!ini.GetSection("disable_cmd"))
        return 1;
    int size = 0;
    if (!ini.GetItem("size", size))
        return 0;
    for (int i = 0; i < size; ++i) {
        int command = 0;
        if (!ini.GetItem(QByteArray::number(i).constData(), command))
            return 0;
        m_disableCmd.append(command);
    }
    return 1;
}

int CEditorBlk::readAssignRules(CIniFileJob& ini)
{
    if (!ini.GetSection("AssignRule"))
        return 1;
    int size = 0;
    if (!ini.GetItem("size", size))
        return 0;
    QList<QString> names;
    for (int i = 0; i < size; ++i) {
        QString name;
        if (!ini.GetItem(QByteArray::number(i).constData(), name))
            return 0;
        names.append(name);
    }

    for (const QString& name : names) {
        ASSIGN_RULE_DATA rule;
        rule.name = name;
        if (ini.GetSection(name)) {
            int count = 0;
            if (!ini.GetItem("size", count))
                return 0;
            // A missing line repeats the pair before it, so a rule can leave out repeated entries.
            ASSIGN_RULE_INFO pair;
            for (int i = 0; i < count; ++i) {
                QByteArray text;
                if (ini.GetItem(QByteArray::number(i).constData(), text)) {
                    pair.position = ini.Get1stNumToken(text.constData(), CIniFileJob::kFieldSeparators);
                    pair.kind = ini.Get2ndNumToken();
                }
                rule.info.append(pair);
            }
        }
        m_assignRules.append(rule);
    }
    return 1;
}

int CEditorBlk::readBlocks(CIniFileJob& ini)
{
    QList<QByteArray> sections;
    if (!ReadBlkList(ini, sections))
        return 0;
    const int first = int(m_blkList.size());
    if (m_editMode) {
        for (int i = 0; i < sections.size(); ++i)
            m_blkNames.append(CStrArray());
    }
    for (int i = 0; i < sections.size(); ++i) {
        BLK blk;
        uint8_t prmSize = 0;
        if (!ReadBlkSection(ini, sections.at(i), m_store, blk, prmSize, kBlkDirtyFlags))
            return 0;
        // The block joins the list before its parameters are read: a failure further on leaves
        // it there, with the parameters read so far, until DeleteList.
        m_blkList.append(blk);
        const int number = first + i;
        CStrArray* names = m_editMode && number < m_blkNames.size() ? &m_blkNames[number] : nullptr;
        if (!ReadBlkParams(ini, m_store, m_blkList[number], prmSize, names, 0))
            return 0;
    }
    return 1;
}

int CEditorBlk::ReadBlkList(CIniFileJob& ini, QList<QByteArray>& sections)
{
    int size = 0;
    if (!ini.GetSection("block_list") || !ini.GetItem("size", size))
        return 0;
    for (int i = 0; i < size; ++i) {
        char name[kBlockNameSize];
        if (!ini.GetItem(QByteArray::number(i).constData(), name, sizeof name))
            return 0;
        sections.append(QByteArray(name));
    }
    return 1;
}

int CEditorBlk::ReadBlkSection(CIniFileJob& ini, const QByteArray& section, BLKSTORE& store, BLK& blk,
                               uint8_t& prmSize, int flags) const
{
    int number = 0;
    if (!ini.GetSection(section.constData()) || !ini.GetItem("MemSize", number))
        return 0;
    blk.memSize = number;
    blk.defImage = store.NewBytes(blk.memSize);
    blk.curImage = store.NewBytes(blk.memSize);
    blk.cmpImage = store.NewBytes(blk.memSize);
    if (!blk.defImage || !blk.curImage || !blk.cmpImage)
        return 0;

    if (!readFirstNumber(ini, "midi", number))
        return 0;
    blk.midiType = int16_t(number);
    const int length = adrLen(blk.midiType);
    if (length == 0)
        return 0;
    blk.sendType = readFirstNumber(ini, "midiformat", number) ? int16_t(number) : blk.midiType;

    if (!readFirstNumber(ini, "adrsInfoSize", number))
        return 0;
    blk.adrsInfoSize = uint8_t(number);
    blk.adrsInfo = store.NewRanges(blk.adrsInfoSize);
    if (!blk.adrsInfo)
        return 0;
    for (int r = 0; r < blk.adrsInfoSize; ++r) {
        QByteArray text;
        // A range without its line keeps no addresses and so holds nothing.
        if (!ini.GetItem(("info" + QByteArray::number(r)).constData(), text))
            continue;
        QByteArray fields[5];
        fields[0] = ini.FirstToken(text);
        for (int f = 1; f < 5; ++f)
            fields[f] = ini.NextToken();
        for (const QByteArray& field : fields) {
            if (field.isEmpty())
                return 0;
        }
        BLKADRINFO& range = blk.adrsInfo[r];
        uint8_t** targets[4] = {&range.first, &range.last, &range.repeatLow, &range.repeatHigh};
        for (int f = 0; f < 4; ++f) {
            if ((flags & kBlkCheckAddress) && !CMem::IsHexText(fields[f].constData(), length))
                return 0;
            *targets[f] = store.NewBytes(length);
            if (!*targets[f])
                return 0;
            CMem::SetByte(fields[f].constData(), *targets[f], length);
        }
        range.stride = uint8_t(CIniFileJob::DecimalOf(fields[4]));
    }

    QString name;
    if (!ini.GetItem("Name", name))
        return 0;
    blk.name = name;
    if (!readFirstNumber(ini, "BlkPrmSize", number))
        return 0;
    prmSize = uint8_t(number);
    if (!readFirstNumber(ini, "size", number))
        return 0;
    blk.lineCount = int16_t(number);

    blk.prm = store.NewPrms(prmSize);
    if (!blk.prm)
        return 0;
    if (flags & kBlkDirtyFlags) {
        blk.paramDirtyFlags = store.NewBytes(blk.memSize);
        if (!blk.paramDirtyFlags)
            return 0;
    }
    return 1;
}

int CEditorBlk::ReadBlkParams(CIniFileJob& ini, BLKSTORE& store, BLK& blk, uint8_t prmSize, CStrArray* names,
                              int flags) const
{
    const int length = adrLen(blk.midiType);
    int line = 0;
    while (blk.blkPrmSize < prmSize && line < blk.lineCount) {
        QByteArray text;
        if (!ini.GetItem(QByteArray::number(line).constData(), text))
            return 0;
        BLKPRM& prm = blk.prm[blk.blkPrmSize];
        const QByteArray address = ini.FirstToken(text);
        prm.rangeIndex = uint8_t(CIniFileJob::DecimalOf(ini.NextToken()));
        prm.offset = int16_t(CIniFileJob::DecimalOf(ini.NextToken()));
        prm.size = uint8_t(CIniFileJob::DecimalOf(ini.NextToken()));
        QByteArray limits[3]; // minimum, maximum, default of byte 0
        for (QByteArray& limit : limits)
            limit = ini.NextToken();
        const int16_t assignStyle = int16_t(CIniFileJob::DecimalOf(ini.NextToken()));
        const int16_t dispStyle = int16_t(CIniFileJob::DecimalOf(ini.NextToken()));
        prm.link = int16_t(CIniFileJob::DecimalOf(ini.NextToken()));
        const QString name = QString::fromLatin1(ini.NextToken());

        if ((flags & kBlkCheckAddress) && !CMem::IsHexText(address.constData(), length))
            return 0;
        prm.address = store.NewBytes(length);
        if (!prm.address)
            return 0;
        CMem::SetByte(address.constData(), prm.address, length);

        const int32_t repeats = repeatsOf(blk, prm, length);
        const int64_t limitBytes = int64_t(repeats) * prm.size;
        prm.minimum = store.NewBytes(limitBytes);
        prm.maximum = store.NewBytes(limitBytes);
        if (!prm.minimum || !prm.maximum)
            return 0;
        const uint8_t stride = repeats > 0 ? blk.adrsInfo[prm.rangeIndex].stride : 0;

        // Line j of a parameter gives byte j of its minimum, maximum and default.
        const int lines = prm.size > 1 ? prm.size : 1;
        for (int j = 0; j < lines; ++j) {
            if (j > 0) {
                if (!ini.GetItem(QByteArray::number(line + j).constData(), text))
                    return 0;
                ini.FirstToken(text);
                for (int skip = 1; skip < 4; ++skip)
                    ini.NextToken();
                for (QByteArray& limit : limits)
                    limit = ini.NextToken();
            }
            const uint8_t minimum = hexByteOf(limits[0]);
            const uint8_t maximum = hexByteOf(limits[1]);
            for (int32_t r = 0; r < repeats; ++r) {
                const int64_t at = int64_t(r) * prm.size + j;
                if (at >= limitBytes)
                    return 0;
                prm.minimum[at] = minimum;
                prm.maximum[at] = maximum;
            }
            const int32_t position = prm.offset + j;
            const char* hex = limits[2].constData();
            if (!SetGmemRepeat(hex, blk.defImage, blk.memSize, position, 1, stride, repeats)
                || !SetGmemRepeat(hex, blk.curImage, blk.memSize, position, 1, stride, repeats))
                return 0;
            if (j == 0 && !SetGmemRepeat(hex, blk.cmpImage, blk.memSize, position, 1, stride, repeats))
                return 0;
        }
        for (int32_t r = 0; r < repeats; ++r) {
            prm.names.append(name);
            prm.assignStyles.append(assignStyle);
            prm.dispStyles.append(dispStyle);
        }
        if (names)
            names->append(name);

        line += lines;
        ++blk.blkPrmSize;
        // The count the memory-API walk takes its parameter numbers from.
        blk.paramCount = blk.blkPrmSize;
    }
    return 1;
}

int CEditorBlk::readSaveInfo(CIniFileJob& ini)
{
    if (!ini.GetSection("save_info"))
        return 1;
    return (readFlag(ini, "custom_mode", m_customMode) && ini.GetItem("save_mode", m_saveMode)) ? 1 : 0;
}

int CEditorBlk::readSoloMuteInfo(CIniFileJob& ini)
{
    if (!ini.GetSection("solo_mute_info"))
        return 1;
    int type = 0;
    int size = 0;
    if (!readFlag(ini, "solo_mode", m_soloMode) || !readFlag(ini, "mute_mode", m_muteMode)
        || !readFirstNumber(ini, "midi_format", type))
        return 0;
    m_volumeType = int16_t(type);
    const int length = adrLen(m_volumeType);
    if (length == 0 || !ini.GetItem("size", size))
        return 0;
    for (int i = 0; i < size; ++i) {
        QByteArray text;
        if (ini.GetItem(QByteArray::number(i).constData(), text))
            m_volumeAddresses.append(CMem::HexToBytes(ini.FirstToken(text), length));
    }
    m_soloStatus = QByteArray(qMax(size, 0), '\0');
    m_muteStatus = QByteArray(qMax(size, 0), '\0');
    return 1;
}

void CEditorBlk::DeleteList()
{
    m_blkList.clear();
    m_blkNames.clear();
    m_store.Clear();
    m_voiceModeMsg.clear();
    m_disableCmd.clear();
    m_assignRules.clear();
    m_partAssign.clear();
    m_invalidChars.clear();
    m_invalidHeadChars.clear();
    m_soloStatus.clear();
    m_muteStatus.clear();
    m_volumeAddresses.clear();
    m_initLink.DeleteList();
}

// ---- Repeats ----------------------------------------------------------------------------------

int32_t CEditorBlk::GetRepeatCount(const uint8_t* low, const uint8_t* high, int length)
{
    if (!low || !high)
        return 0;
    int64_t count = 1;
    for (int i = 0; i < length; ++i) {
        count *= int64_t(high[i]) - int64_t(low[i]) + 1;
        if (count <= 0 || count > INT32_MAX)
            return 0;
    }
    return int32_t(count);
}

int32_t CEditorBlk::GetRepeatCount(const uint8_t* address, int length, const BLKADRINFO& info)
{
    return GetRepeatCount(address, length, info.first, info.repeatHigh, info.repeatLow);
}

int32_t CEditorBlk::GetRepeatCount(const uint8_t* address, int length, const uint8_t* first, const uint8_t* high,
                                   const uint8_t* low)
{
    if (!address || !first || !high || !low)
        return -1;
    // The span is a byte, as the instrument's tables count it: a byte repeating over all 256
    // values has span 0. The last byte only ever scales the one before it.
    int32_t repeat = 0;
    for (int i = 0; i + 1 < length; ++i) {
        const uint8_t span = uint8_t(high[i + 1] - low[i + 1] + 1);
        repeat += (int32_t(address[i]) - int32_t(first[i])) * int32_t(span);
    }
    return repeat;
}

int CEditorBlk::SetGmemRepeat(const char* hex, uint8_t* image, int32_t imageSize, int32_t position, int32_t length,
                              int32_t stride, int32_t repeats)
{
    if (!image || length < 0 || repeats < 0)
        return 0;
    if (length == 0 || repeats == 0)
        return 1;
    const int64_t firstStart = position;
    const int64_t lastStart = firstStart + int64_t(repeats - 1) * stride;
    const int64_t lowest = qMin(firstStart, lastStart);
    const int64_t highest = qMax(firstStart, lastStart);
    if (lowest < 0 || highest + length > imageSize)
        return 0;
    CMem::SetByte(hex, image + position, length);
    for (int32_t r = 1; r < repeats; ++r)
        std::memmove(image + position + int64_t(r) * stride, image + position, size_t(length));
    return 1;
}

int32_t CEditorBlk::repeatsOf(const BLK& blk, const BLKPRM& prm, int length)
{
    if (!blk.adrsInfo || prm.rangeIndex >= blk.adrsInfoSize)
        return 0;
    const BLKADRINFO& range = blk.adrsInfo[prm.rangeIndex];
    return GetRepeatCount(range.repeatLow, range.repeatHigh, length);
}

// ---- Resolving addresses ----------------------------------------------------------------------

bool CEditorBlk::findBlock(int16_t type, const uint8_t* address, int& blkIndex, int& rangeIndex) const
{
    const int length = adrLen(type);
    if (!address || length == 0)
        return false;
    for (int b = 0; b < m_blkList.size(); ++b) {
        const BLK& blk = m_blkList.at(b);
        if (blk.midiType != type || !blk.adrsInfo)
            continue;
        for (int r = 0; r < blk.adrsInfoSize; ++r) {
            if (rangeHolds(blk.adrsInfo[r], address, length)) {
                blkIndex = b;
                rangeIndex = r;
                return true;
            }
        }
    }
    return false;
}

bool CEditorBlk::resolve(int16_t type, const uint8_t* address, Resolved& out) const
{
    int rangeIndex = 0;
    if (!findBlock(type, address, out.blkIndex, rangeIndex))
        return false;
    out.adrLen = adrLen(type);
    out.blk = m_blkList.at(out.blkIndex);
    QByteArray base(out.adrLen, '\0');
    baseOf(out.blk.adrsInfo[rangeIndex], address, out.adrLen, reinterpret_cast<uint8_t*>(base.data()));
    if (m_pPlugInBoardBlk)
        m_pPlugInBoardBlk->CheckPlugInBoardBlk(out.blk);

    for (int p = 0; out.blk.prm && p < out.blk.blkPrmSize; ++p) {
        BLKPRM& prm = out.blk.prm[p];
        if (prm.address && std::memcmp(prm.address, base.constData(), size_t(out.adrLen)) == 0) {
            out.prm = &prm;
            out.prmIndex = p;
            break;
        }
    }
    if (!out.prm)
        return false;
    out.repeat = -1;
    if (out.blk.adrsInfo && out.prm->rangeIndex < out.blk.adrsInfoSize)
        out.repeat = GetRepeatCount(address, out.adrLen, out.blk.adrsInfo[out.prm->rangeIndex]);
    return true;
}

int CEditorBlk::GetBlk(int16_t type, const uint8_t* address, BLK& blk) const
{
    int index = 0;
    int range = 0;
    if (!findBlock(type, address, index, range))
        return 0;
    blk = m_blkList.at(index);
    return 1;
}

int CEditorBlk::GetBlk(int16_t type, const uint8_t* address, BLK& blk, int& index) const
{
    int found = 0;
    int range = 0;
    if (!findBlock(type, address, found, range))
        return 0;
    blk = m_blkList.at(found);
    index = found;
    if (m_pPlugInBoardBlk)
        m_pPlugInBoardBlk->CheckPlugInBoardBlk(blk);
    return 1;
}

int CEditorBlk::GetBlk(int16_t type, const uint8_t* address, uint8_t* base, BLK& blk) const
{
    int found = 0;
    int range = 0;
    if (!base || !findBlock(type, address, found, range))
        return 0;
    blk = m_blkList.at(found);
    baseOf(blk.adrsInfo[range], address, adrLen(type), base);
    if (m_pPlugInBoardBlk)
        m_pPlugInBoardBlk->CheckPlugInBoardBlk(blk);
    return 1;
}

int CEditorBlk::GetBlk(const BLK& key, BLK& blk) const
{
    for (const BLK& candidate : m_blkList) {
        if (candidate.memSize == key.memSize && candidate.midiType == key.midiType
            && candidate.lineCount == key.lineCount && candidate.name == key.name) {
            blk = candidate;
            return 1;
        }
    }
    return 0;
}

int CEditorBlk::GetBassAdrs(const uint8_t* address, const BLK& blk, uint8_t* base) const
{
    const int length = adrLen(blk.midiType);
    if (!address || !base || length == 0 || !blk.adrsInfo)
        return 0;
    for (int r = 0; r < blk.adrsInfoSize; ++r) {
        if (rangeHolds(blk.adrsInfo[r], address, length)) {
            baseOf(blk.adrsInfo[r], address, length, base);
            return 1;
        }
    }
    return 0;
}

int CEditorBlk::GetBlkPrm(int16_t type, const uint8_t* address, BLK& blk, BLKPRM& prm) const
{
    Resolved found;
    if (!resolve(type, address, found))
        return 0;
    blk = found.blk;
    prm = *found.prm;
    return 1;
}

int CEditorBlk::GetBlkPrm(int16_t type, const uint8_t* address, BLKPRM& prm) const
{
    Resolved found;
    if (!resolve(type, address, found))
        return 0;
    prm = *found.prm;
    return 1;
}

int CEditorBlk::GetBlkPrmAndOffset(int16_t type, const uint8_t* address, BLK& blk, BLKPRM& prm, int& index) const
{
    Resolved found;
    if (!resolve(type, address, found))
        return 0;
    blk = found.blk;
    prm = *found.prm;
    index = found.prmIndex;
    return 1;
}

int CEditorBlk::SetBlkPrm(int16_t type, const uint8_t* address, const BLKPRM& prm)
{
    Resolved found;
    if (!resolve(type, address, found))
        return 0;
    *found.prm = prm;
    return 1;
}

int CEditorBlk::IsParam(int16_t type, const uint8_t* address) const
{
    Resolved found;
    return resolve(type, address, found) ? 1 : 0;
}

int CEditorBlk::GetParamSize(int16_t type, const uint8_t* address) const
{
    Resolved found;
    return resolve(type, address, found) ? found.prm->size : 0;
}

int CEditorBlk::GetPrmInfo(int16_t type, const uint8_t* address, PRMINFO& info) const
{
    Resolved found;
    if (!resolve(type, address, found))
        return 0;
    const BLKPRM& prm = *found.prm;
    // Limits, names and styles exist once per repeat of the range; an address whose repeat
    // number falls outside them has no description.
    const int32_t r = found.repeat;
    if (r < 0 || r >= repeatsOf(found.blk, prm, found.adrLen))
        return 0;
    info.size = prm.size;
    info.link = prm.link;
    info.assignStyle = prm.assignStyles.value(r, 0);
    info.dispStyle = prm.dispStyles.value(r, 0);
    info.name = prm.names.at(r);
    const int64_t at = int64_t(r) * prm.size;
    info.minimum = prm.minimum ? prm.minimum + at : nullptr;
    info.maximum = prm.maximum ? prm.maximum + at : nullptr;
    return 1;
}

int CEditorBlk::GetBlkNumber(int16_t type, const uint8_t* address) const
{
    int index = 0;
    int range = 0;
    return findBlock(type, address, index, range) ? index : 0;
}

int CEditorBlk::GetAddress(int16_t type, const uint8_t* address, int k, uint8_t** out) const
{
    Resolved found;
    if (!out || !resolve(type, address, found))
        return 0;
    const int64_t target = int64_t(found.prmIndex) + k;
    if (target < 0 || target >= found.blk.blkPrmSize || !found.blk.prm[target].address)
        return 0;
    if (!CMem::NewByte(out, found.adrLen))
        return 0;
    std::memcpy(*out, found.blk.prm[target].address, size_t(found.adrLen));
    return 1;
}

int CEditorBlk::GetParamAddress(int block, int32_t n, uint8_t* out) const
{
    if (!out || block < 0 || block >= m_blkList.size())
        return 0;
    const BLK& blk = m_blkList.at(block);
    // The walk writes exactly three address bytes; a block of another address length, or one
    // without parameters, has no flat numbering.
    constexpr int kWalkLength = 3;
    if (n < 0 || n >= blk.memSize || blk.blkPrmSize == 0 || !blk.prm || adrLen(blk.midiType) != kWalkLength)
        return 0;
    const BLKPRM& prm = blk.prm[n % blk.blkPrmSize];
    const int32_t q = n / blk.blkPrmSize;
    if (!prm.address)
        return 0;
    std::memcpy(out, prm.address, kWalkLength);
    if (q == 0 || blk.adrsInfoSize == 0 || !blk.adrsInfo)
        return 1;
    const BLKADRINFO& range = blk.adrsInfo[0];
    if (!range.repeatLow || !range.repeatHigh)
        return 1;
    for (int i = 0; i < kWalkLength; ++i) {
        if (range.repeatHigh[i] != 0) {
            out[i] = uint8_t(range.repeatLow[i] + q);
            break;
        }
    }
    return 1;
}

// ---- Values -----------------------------------------------------------------------------------

bool CEditorBlk::valuePosition(const Resolved& found, int32_t repeat, int64_t& position)
{
    const BLK& blk = found.blk;
    if (!found.prm || repeat < 0 || !blk.adrsInfo || found.prm->rangeIndex >= blk.adrsInfoSize)
        return false;
    position = int64_t(found.prm->offset) + int64_t(repeat) * blk.adrsInfo[found.prm->rangeIndex].stride;
    return position >= 0 && position + found.prm->size <= blk.memSize;
}

int CEditorBlk::GetData(int16_t type, const uint8_t* address, uint8_t*& data, uint8_t& size) const
{
    Resolved found;
    if (!resolve(type, address, found))
        return 0;
    return GetData(type, address, found.repeat, data, size);
}

int CEditorBlk::GetData(int16_t type, const uint8_t* address, uint8_t* out) const
{
    uint8_t* data = nullptr;
    uint8_t size = 0;
    if (!out || !GetData(type, address, data, size))
        return 0;
    std::memcpy(out, data, size);
    return size;
}

int CEditorBlk::GetData(int16_t type, const uint8_t* address, int32_t repeat, uint8_t*& data, uint8_t& size) const
{
    Resolved found;
    int64_t position = 0;
    if (!resolve(type, address, found) || !found.blk.curImage || !valuePosition(found, repeat, position))
        return 0;
    data = found.blk.curImage + position;
    size = found.prm->size;
    return 1;
}

int CEditorBlk::GetData(int16_t type, int32_t repeat, const uint8_t* address, uint8_t* out) const
{
    uint8_t* data = nullptr;
    uint8_t size = 0;
    if (!out || !GetData(type, address, repeat, data, size))
        return 0;
    std::memcpy(out, data, size);
    return size;
}

int CEditorBlk::GetData(int16_t type, const uint8_t* address, uint8_t* out, int shift) const
{
    Resolved found;
    int64_t position = 0;
    if (!out || !resolve(type, address, found) || !found.blk.curImage || found.repeat < 0 || !found.blk.adrsInfo
        || found.prm->rangeIndex >= found.blk.adrsInfoSize)
        return 0;
    // The shifted window, not the value itself, has to lie inside the image.
    position = int64_t(found.prm->offset) + int64_t(found.repeat) * found.blk.adrsInfo[found.prm->rangeIndex].stride
        + shift;
    if (position < 0 || position + found.prm->size > found.blk.memSize)
        return 0;
    std::memcpy(out, found.blk.curImage + position, found.prm->size);
    return 1;
}

int CEditorBlk::GetDef(int16_t type, const uint8_t* address, uint8_t*& data, uint8_t& size) const
{
    Resolved found;
    int64_t position = 0;
    if (!resolve(type, address, found) || !found.blk.defImage || !valuePosition(found, found.repeat, position))
        return 0;
    data = found.blk.defImage + position;
    size = found.prm->size;
    return 1;
}

int CEditorBlk::GetDataRef(int16_t type, const uint8_t* address, uint8_t* out) const
{
    Resolved found;
    int64_t position = 0;
    if (!out || !resolve(type, address, found) || !found.blk.cmpImage
        || !valuePosition(found, found.repeat, position))
        return 0;
    std::memcpy(out, found.blk.cmpImage + position, found.prm->size);
    return found.prm->size;
}

int CEditorBlk::SetData(int16_t type, const uint8_t* address, const uint8_t* value, bool& linked, LINKFLAG link,
                        MIDIFLAG midi, bool fromSurface, uint8_t extra)
{
    linked = false;
    Resolved found;
    int64_t position = 0;
    if (!value || !resolve(type, address, found) || !found.blk.curImage
        || !valuePosition(found, found.repeat, position))
        return 0;
    const BLKPRM& prm = *found.prm;
    std::memmove(found.blk.curImage + position, value, prm.size);

    if (midi == MIDI_ON) {
        if (CheckSoloMuteStatus(type, address, found.adrLen))
            sendParamChange(found.blk.sendType, type, address, value, prm.size);

        PRMINFO info;
        if (m_pPrmCtrl && m_pPrmCtrl->IsRemoteCtrlMode() && !fromSurface && GetPrmInfo(type, address, info)) {
            _RCPARAM_INFO change;
            change.midiType = type;
            change.address = address;
            change.specialFunction = 0;
            change.specialArgument = 1;
            change.value = m_pPrmCtrl->GetCnvData(prm.size, value);
            change.fromSurface = 0;
            m_pPrmCtrl->ChangeParam(&change);
        }
    }

    if (link == LINK_ON && prm.link != -1) {
        Setlink(found.blk.midiType, address, value, prm.size, prm.link, extra);
        linked = true;
    }
    return 1;
}

int CEditorBlk::SetBlkData(int16_t type, const uint8_t* address, const uint8_t* bytes)
{
    BLK blk;
    if (!bytes || !GetBlk(type, address, blk) || !blk.curImage || blk.memSize <= 0)
        return 0;
    std::memcpy(blk.curImage, bytes, size_t(blk.memSize));
    return 1;
}

int CEditorBlk::SetParamDirtyFlag(int16_t type, const uint8_t* address, uint8_t)
{
    return IsParam(type, address);
}

int CEditorBlk::GetPrmChngSize(int16_t type, const uint8_t* address) const
{
    const int size = GetParamSize(type, address);
    if (size == 0)
        return 0;
    return CMidiCtrl(m_pPrmCtrl, 0).GetPrmChngSize(type, size);
}

int CEditorBlk::FormPrmChngBuffer(int16_t type, const uint8_t* address, const uint8_t* value, int size,
                                  uint8_t* out) const
{
    if (!IsParam(type, address))
        return 0;
    return CMidiCtrl(m_pPrmCtrl, 0).FormPrmChngBuffer(type, address, value, out, size);
}

void CEditorBlk::sendParamChange(int16_t sendType, int16_t type, const uint8_t* address, const uint8_t* value,
                                 int size) const
{
    if (!m_pPrmCtrl || !address)
        return;
    // The send type's template may take a longer address than the type the address was given in.
    const int given = adrLen(type);
    QByteArray widened(qMax(given, adrLen(sendType)), '\0');
    std::memcpy(widened.data(), address, size_t(given));
    CMidiCtrl(m_pPrmCtrl, 0)
        .ParamChange(sendType, reinterpret_cast<const uint8_t*>(widened.constData()), value, size, -1);
}

// ---- Initialisation links ---------------------------------------------------------------------

template <typename Apply>
int CEditorBlk::forEachLinkTarget(int16_t type, const uint8_t* address, const uint8_t* value, int size,
                                  int16_t link, Apply apply)
{
    if (link == -1)
        return 0;
    INITADRS adrs;
    INITDATA data;
    if (!address || !m_initLink.GetLink(*this, type, address, value, size, link, adrs, data))
        return 1;
    const int length = adrLen(type);
    for (int i = 0; i < adrs.size() && i < data.items.size(); ++i) {
        const INITADRS_DATA& entry = adrs.at(i);
        // The AND bytes carry the part or element of the change over, the OR bytes fix the rest.
        QByteArray target(qMax(length, adrLen(entry.midiType)), '\0');
        for (int j = 0; j < length; ++j) {
            const uint8_t orByte = j < entry.orBytes.size() ? uint8_t(entry.orBytes.at(j)) : 0;
            const uint8_t andByte = j < entry.andBytes.size() ? uint8_t(entry.andBytes.at(j)) : 0;
            target[j] = char(orByte | (address[j] & andByte));
        }
        apply(entry.midiType, reinterpret_cast<const uint8_t*>(target.constData()), data.items.at(i), data.send != 0);
    }
    return 1;
}

int CEditorBlk::Setlink(int16_t type, const uint8_t* address, const uint8_t* value, int size, int16_t link,
                        uint8_t extra)
{
    return forEachLinkTarget(type, address, value, size, link,
                             [this, extra](int16_t targetType, const uint8_t* target, const INITDATAITEM& item,
                                           bool send) {
                                 SetInitData(targetType, target, item, send);
                                 SetParamDirtyFlag(targetType, target, extra);
                             });
}

void CEditorBlk::describe(const Resolved& target, const INITDATAITEM& item)
{
    BLKPRM& prm = *target.prm;
    const int32_t r = target.repeat;
    const int k = item.count;
    const int64_t limitBytes = int64_t(repeatsOf(target.blk, prm, target.adrLen)) * prm.size;
    const int64_t at = int64_t(r) * k;
    if (k > 0 && at + k <= limitBytes && item.minimum.size() >= k && item.maximum.size() >= k) {
        std::memcpy(prm.minimum + at, item.minimum.constData(), size_t(k));
        std::memcpy(prm.maximum + at, item.maximum.constData(), size_t(k));
    }
    if (r < prm.assignStyles.size())
        prm.assignStyles[r] = item.assignStyle;
    else
        prm.assignStyles.append(item.assignStyle);
    if (r < prm.dispStyles.size())
        prm.dispStyles[r] = item.dispStyle;
    else
        prm.dispStyles.append(item.dispStyle);
    prm.names.SetAt(r, item.name);
}

int CEditorBlk::SetInitData(int16_t type, const uint8_t* target, const INITDATAITEM& item, bool send)
{
    Resolved found;
    if (!resolve(type, target, found) || found.repeat < 0)
        return 0;
    describe(found, item);

    const int k = item.count;
    int64_t position = 0;
    const bool inImage = valuePosition(found, found.repeat, position) && position + k <= found.blk.memSize;
    const bool keepsValue = !item.data.isEmpty() && uint8_t(item.data.at(0)) == 0xFF;
    if (!keepsValue) {
        if (!inImage || item.data.size() < k)
            return 1;
        std::memcpy(found.blk.curImage + position, item.data.constData(), size_t(k));
        std::memcpy(found.blk.defImage + position, item.data.constData(), size_t(k));
        if (send)
            sendParamChange(found.blk.sendType, type, target, found.blk.curImage + position, k);
        return 1;
    }

    if (!inImage)
        return 1;
    if (k == 1 && !item.minimum.isEmpty() && !item.maximum.isEmpty()) {
        uint8_t& current = found.blk.curImage[position];
        const uint8_t minimum = uint8_t(item.minimum.at(0));
        const uint8_t maximum = uint8_t(item.maximum.at(0));
        if (current < minimum)
            current = minimum;
        if (current > maximum)
            current = maximum;
    }
    // The instrument resets this parameter by itself when its type changes, so it has to hear the
    // value the editor keeps.
    if (send && found.adrLen >= 3 && target[0] == 0x47 && target[2] == 0x06)
        sendParamChange(found.blk.sendType, type, target, found.blk.curImage + position, k);
    return 1;
}

int CEditorBlk::ResetLink(int16_t type, const uint8_t* address, const uint8_t* value, int size, int16_t link)
{
    // Only the multi map's model takes the linked defaults: there the voice map is linked.
    const bool takesDefaults = m_pPrmCtrl && m_pPrmCtrl->GetVoicePrmCtrl();
    return forEachLinkTarget(type, address, value, size, link,
                             [this, takesDefaults](int16_t targetType, const uint8_t* target,
                                                   const INITDATAITEM& item, bool) {
                                 Resolved found;
                                 if (!resolve(targetType, target, found) || found.repeat < 0)
                                     return;
                                 describe(found, item);
                                 const int k = item.count;
                                 int64_t position = 0;
                                 const bool keepsValue = !item.data.isEmpty() && uint8_t(item.data.at(0)) == 0xFF;
                                 if (!takesDefaults || keepsValue || item.data.size() < k
                                     || !valuePosition(found, found.repeat, position)
                                     || position + k > found.blk.memSize)
                                     return;
                                 std::memcpy(found.blk.defImage + position, item.data.constData(), size_t(k));
                             });
}

void CEditorBlk::ResetLink()
{
    for (int b = 0; b < m_blkList.size(); ++b) {
        const BLK blk = m_blkList.at(b);
        const int length = adrLen(blk.midiType);
        for (int p = 0; blk.prm && p < blk.blkPrmSize; ++p) {
            const BLKPRM& prm = blk.prm[p];
            if (prm.link == -1 || !prm.address || length == 0)
                continue;
            QByteArray working(reinterpret_cast<const char*>(prm.address), length);
            auto reapply = [&]() {
                const uint8_t* address = reinterpret_cast<const uint8_t*>(working.constData());
                uint8_t* data = nullptr;
                uint8_t size = 0;
                if (!GetData(blk.midiType, address, data, size))
                    return;
                const QByteArray value(reinterpret_cast<const char*>(data), size);
                ResetLink(blk.midiType, address, reinterpret_cast<const uint8_t*>(value.constData()), size,
                          prm.link);
            };

            const BLKADRINFO* range =
                (blk.adrsInfo && prm.rangeIndex < blk.adrsInfoSize) ? &blk.adrsInfo[prm.rangeIndex] : nullptr;
            bool repeats = false;
            for (int j = length - 1; range && range->repeatLow && range->repeatHigh && j >= 0; --j) {
                if (range->repeatLow[j] == range->repeatHigh[j])
                    continue;
                repeats = true;
                // Each repeating byte runs on its own; the others keep the value they last had.
                for (int v = range->repeatLow[j]; v <= range->repeatHigh[j]; ++v) {
                    working[j] = char(v);
                    reapply();
                }
            }
            if (!repeats)
                reapply();
        }
    }
}

// ---- Settings ---------------------------------------------------------------------------------

const uint8_t* CEditorBlk::GetVoiceModeData(bool on, int& length)
{
    if (!m_voiceMode || m_voiceModeDataPos < 0 || m_voiceModeDataPos >= m_voiceModeMsg.size())
        return nullptr;
    m_voiceModeMsg[m_voiceModeDataPos] = char(on ? m_voiceModeOn : m_voiceModeOff);
    length = int(m_voiceModeMsg.size());
    return reinterpret_cast<const uint8_t*>(m_voiceModeMsg.constData());
}

int CEditorBlk::IsInvalidChar(uint8_t character, bool first) const
{
    const QByteArray& list = first ? m_invalidHeadChars : m_invalidChars;
    return list.contains(char(character)) ? 1 : 0;
}

const ASSIGN_RULE_DATA* CEditorBlk::GetAssignRuleData(int n) const
{
    if (n < 0 || n >= m_assignRules.size())
        return nullptr;
    return &m_assignRules.at(n);
}

const uint8_t* CEditorBlk::GetVolumeAddress(int i, int16_t& type) const
{
    if (i < 0 || i >= m_volumeAddresses.size())
        return nullptr;
    type = m_volumeType;
    return reinterpret_cast<const uint8_t*>(m_volumeAddresses.at(i).constData());
}

// ---- Solo, mute and part assignment -----------------------------------------------------------

int CEditorBlk::SetSoloStatus(int i, bool on)
{
    if (!m_soloMode || i < 0 || i >= m_volumeAddresses.size() || i >= m_soloStatus.size())
        return 0;
    m_soloStatus[i] = char(on ? 1 : 0);
    return 1;
}

int CEditorBlk::SetMuteStatus(int i, bool on)
{
    if (!m_muteMode || i < 0 || i >= m_volumeAddresses.size() || i >= m_muteStatus.size())
        return 0;
    m_muteStatus[i] = char(on ? 1 : 0);
    return 1;
}

int CEditorBlk::IsSoloStatus(int i) const
{
    if (!m_soloMode || i < 0 || i >= m_volumeAddresses.size() || i >= m_soloStatus.size())
        return 0;
    return m_soloStatus.at(i) ? 1 : 0;
}

int CEditorBlk::IsMuteStatus(int i) const
{
    if (!m_muteMode || i < 0 || i >= m_volumeAddresses.size() || i >= m_muteStatus.size())
        return 0;
    return m_muteStatus.at(i) ? 1 : 0;
}

int CEditorBlk::IsSoloMode() const
{
    for (int i = 0; i < m_volumeAddresses.size(); ++i) {
        if (IsSoloStatus(i))
            return 1;
    }
    return 0;
}

int CEditorBlk::IsMuteMode() const
{
    for (int i = 0; i < m_volumeAddresses.size(); ++i) {
        if (IsMuteStatus(i))
            return 1;
    }
    return 0;
}

int CEditorBlk::CheckVolumeAddress(int16_t, const uint8_t* address, int length) const
{
    if (!address || length <= 0)
        return -1;
    for (int i = 0; i < m_volumeAddresses.size(); ++i) {
        const QByteArray& volume = m_volumeAddresses.at(i);
        if (volume.size() == length && std::memcmp(volume.constData(), address, size_t(length)) == 0)
            return i;
    }
    return -1;
}

bool CEditorBlk::CheckSoloMuteStatus(int16_t type, const uint8_t* address, int length) const
{
    const int i = CheckVolumeAddress(type, address, length);
    if (i < 0)
        return true;
    return IsSoloStatus(i) || (!IsSoloMode() && !IsMuteStatus(i));
}

void CEditorBlk::SendVolumeParam(int i, bool silence) const
{
    int16_t type = 0;
    const uint8_t* address = GetVolumeAddress(i, type);
    Resolved found;
    int64_t position = 0;
    if (!address || !resolve(type, address, found) || !found.blk.curImage
        || !valuePosition(found, found.repeat, position))
        return;
    const int size = found.prm->size;
    const QByteArray value = silence ? QByteArray(size, '\0')
                                     : QByteArray(reinterpret_cast<const char*>(found.blk.curImage + position), size);
    sendParamChange(found.blk.sendType, type, address, reinterpret_cast<const uint8_t*>(value.constData()), size);
}

void CEditorBlk::SendPartAssignPrmChng() const
{
    if (!m_partMode || !m_pPrmCtrl)
        return;
    for (const PARTASSIGN_DATA& entry : m_partAssign) {
        const int count = qMin(int(entry.count), int(entry.data.size()));
        CMidiCtrl(m_pPrmCtrl, 0)
            .ParamChange(entry.midiType, reinterpret_cast<const uint8_t*>(entry.address.constData()),
                         reinterpret_cast<const uint8_t*>(entry.data.constData()), count, entry.rule);
    }
}
