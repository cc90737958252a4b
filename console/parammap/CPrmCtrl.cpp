#include "CPrmCtrl.h"

#include "InstrumentFacts.h"
#include "ParamMapUtilities.h"

#include <TMIDIProxyInOut.h>

#include <QMutexLocker>

#include <algorithm>
#include <cstring>

namespace {

// The data folders below the module folder. The system was written for a case-insensitive file
// system and spells the two folders differently; the reader resolves either spelling.
const char* const kMultiDataFolder = "WQEDITOR/PIREL-VORN";
const char* const kVoiceDataFolder = "WQEditor/PIREL-VORN/PIREL-VORN(Voice)";
const char* const kMultiBaseName = "MEPIREL-VORN";
const char* const kVoiceBaseName = "PIREL-VORN";
const char* const kPresetVoiceFile = "PIREL-VORNPRESETS";

// The control surface served by the multi map.
constexpr unsigned long kRemoteDeviceType = 1;

// Every parameter's value fits here: sizes are one byte.
constexpr int kValueBufferSize = 256;

} // namespace

CPrmCtrl::CPrmCtrl(IMemAPI* api)
    : m_pMemAPI(api)
{
    Init();
    m_SuppressMIDI = 0;
    m_PlugInBoardFlag = 1;
    m_pVoicePrmCtrl = nullptr;
    m_pMultiPrmCtrl = this;
    m_pMIDI[0] = nullptr;
    m_pMIDI[1] = nullptr;
}

CPrmCtrl::~CPrmCtrl() = default;

void CPrmCtrl::Init()
{
    m_Kind = 0;
    m_FilePath.clear();
    m_DeviceNo = 0;
    m_MidiCh = 0;
    m_PlugInBoardState = 0;
    m_TriggerResendRequest = 0;
    m_PresetVoiceFlag = 0;
    m_HostNotifyFlag = 0;
    m_RemoteCtrlState = 0;
}

// ---- Building the map -------------------------------------------------------------------------

int CPrmCtrl::CreatePrmCtrl(int32_t kind)
{
    Init();
    m_Kind = kind;
    m_DefFolder.clear();
    m_ModulePath = GetModulePath();
    if (kind == 1) {
        m_BaseName = QString::fromLatin1(kVoiceBaseName);
        m_DefFolder = m_ModulePath + '/' + QLatin1String(kVoiceDataFolder) + '/';
        m_PlugInBoardFlag = 0;
    } else {
        m_BaseName = QString::fromLatin1(kMultiBaseName);
        m_DefFolder = m_ModulePath + '/' + QLatin1String(kMultiDataFolder) + '/';
    }
    m_FilePath = m_DefFolder + m_BaseName + QStringLiteral(".tpm");
    return MakeList();
}

int CPrmCtrl::MakeList()
{
    if (m_Hdr.MakeList(m_FilePath) != 1)
        return 0;
    if (m_MidiFormat.MakeList(m_FilePath) != 1)
        return 0;
    // The block model appends what it reads; a rebuild starts it from empty.
    m_EditorBlk.DeleteList();
    m_EditorBlk.InitSet(this, &m_MidiFormat);
    if (m_EditorBlk.MakeList(m_FilePath) != 1)
        return 0;
    m_BlkAdrs.InitSet(&m_MidiFormat);
    if (m_BlkAdrs.MakeList(m_FilePath) != 1)
        return 0;
    m_VceMem.InitSet(&m_EditorBlk, &m_MidiFormat, this);
    if (m_VceMem.MakeList(m_FilePath) != 1)
        return 0;
    m_Bulk.InitSet(this, &m_EditorBlk, &m_VceMem, &m_MidiFormat);
    if (m_Bulk.MakeList(m_FilePath) != 1)
        return 0;

    // Boards and styles belong to the multi map; the voice map borrows its display texts.
    if (m_PlugInBoardFlag) {
        if (m_PlugInBoardBlk.MakeList(m_DefFolder, &m_EditorBlk) != 1)
            return 0;
        m_EditorBlk.SetPlugInBoardBlk(&m_PlugInBoardBlk);
        if (m_DispStyle.MakeList(m_FilePath, &m_PlugInBoardBlk) != 1)
            return 0;
        if (m_AsgnStyle.MakeList(m_FilePath, &m_PlugInBoardBlk) != 1)
            return 0;
    }

    m_CopyBlkInfo.InitSet(&m_MidiFormat, this);
    if (m_CopyBlkInfo.MakeList(m_FilePath) != 1)
        return 0;
    m_CopyPrmInfo.InitSet(&m_MidiFormat, this);
    if (m_CopyPrmInfo.MakeList(m_FilePath) != 1)
        return 0;
    m_SpecialPrmInfo.InitSet(&m_MidiFormat, this);
    if (m_SpecialPrmInfo.MakeList(m_FilePath) != 1)
        return 0;

    // Neither the surface nor the preset voices are part of the model: the map works without them.
    if (m_Kind == 0)
        m_RemoteCtrlMng.InitSet(this, kRemoteDeviceType, m_ModulePath + '/' + QLatin1String(kMultiDataFolder));
    if (m_Kind == 1)
        m_PresetVoiceFlag = LoadPresetVoice();
    return 1;
}

// ---- MIDI ports -------------------------------------------------------------------------------

void CPrmCtrl::SetMIDI(TMIDIProxyInOut* port, int index)
{
    if (index < 0 || index > 1)
        return;
    if (index == 1) {
        // The surface manager writes to slot 1 under its own lock (also from its timer); a
        // proxy taken away here may be deleted as soon as this returns.
        QMutexLocker locker(&m_RemoteCtrlMng.Mutex());
        m_pMIDI[1] = port;
    } else {
        m_pMIDI[0] = port;
    }
    // The surface shows the map's state; a newly associated surface port gets all of it at once.
    if (index == 1 && m_Kind == 0 && port)
        m_RemoteCtrlMng.Refresh(InstrumentFacts::kRefreshAll);
}

TMIDIProxyInOut* CPrmCtrl::MIDI(int index) const
{
    if (m_SuppressMIDI || index < 0 || index > 1)
        return nullptr;
    return m_pMIDI[index];
}

int16_t CPrmCtrl::GetInsertValue(int n) const
{
    return (n >= 0 && n < 3) ? m_InsertValue[n] : int16_t(0);
}

// ---- Control-surface hooks --------------------------------------------------------------------

int CPrmCtrl::ChangeParam(_RCPARAM_INFO* info)
{
    if (IsRemoteCtrlMode() && info)
        m_RemoteCtrlMng.ChangeParam(info);
    return 0;
}

int32_t CPrmCtrl::GetCnvData(int n, const uint8_t* bytes) const
{
    return int32_t(InstrumentFacts::bigEndian(bytes, n));
}

int32_t CPrmCtrl::GetData(const uint8_t* bytes, int n) const
{
    return int32_t(InstrumentFacts::bigEndian(bytes, n));
}

// ---- Parameter access -------------------------------------------------------------------------

int CPrmCtrl::GetData(int16_t type, const uint8_t* address, uint8_t*& data, uint8_t& size)
{
    const int result = m_EditorBlk.GetData(type, address, data, size);
    // A pending re-send turns the read of a part's program into a re-send of the part's voice.
    if (result && m_TriggerResendRequest)
        CheckTriggerAddres(type, address, 3, size, data, false);
    return result;
}

int CPrmCtrl::SetData(int16_t type, const uint8_t* address, const uint8_t* value, bool& linked, LINKFLAG link,
                      MIDIFLAG midi, bool fromSurface, uint8_t extra)
{
    const int result = m_EditorBlk.SetData(type, address, value, linked, link, midi, fromSurface, extra);
    m_SpecialPrmInfo.CheckSpParam(type, address, 3);
    return result;
}

// ---- Blocks and dirty flags -------------------------------------------------------------------

int CPrmCtrl::GetBlkParamCount(int n) const
{
    const BLK* blk = m_EditorBlk.GetBlkInfo(n);
    return blk ? blk->paramCount : 0;
}

int CPrmCtrl::GetBlkDirtyFlag(int n) const
{
    const BLK* blk = m_EditorBlk.GetBlkInfo(n);
    return blk ? blk->blkDirtyFlag : 0;
}

int CPrmCtrl::GetParamDirtyFlag(int n, int p) const
{
    const BLK* blk = m_EditorBlk.GetBlkInfo(n);
    if (!blk || !blk->paramDirtyFlags || p < 0 || p >= blk->memSize)
        return 0;
    return blk->paramDirtyFlags[p];
}

int CPrmCtrl::GetBlkAndParamDirtyFlag(int n, uint8_t& blockFlag, uint8_t*& paramFlags) const
{
    const BLK* blk = m_EditorBlk.GetBlkInfo(n);
    if (!blk)
        return 0;
    blockFlag = blk->blkDirtyFlag;
    paramFlags = blk->paramDirtyFlags;
    return blk->paramCount;
}

// ---- Value conversion and display -------------------------------------------------------------

int CPrmCtrl::MidiToData(int16_t type, const uint8_t* address, const uint8_t* midi, uint8_t* data) const
{
    PRMINFO info;
    if (!m_EditorBlk.GetPrmInfo(type, address, info))
        return 0;
    return m_AsgnStyle.MidiToData(info.assignStyle, midi, data, info.size);
}

int CPrmCtrl::MidiToDataMin(int16_t type, const uint8_t* address, const uint8_t* midiMin, uint8_t* data) const
{
    PRMINFO info;
    if (!m_EditorBlk.GetPrmInfo(type, address, info))
        return 0;
    return m_AsgnStyle.MidiToDataMin(info.assignStyle, midiMin, data, info.size);
}

int CPrmCtrl::MidiToDataMax(int16_t type, const uint8_t* address, const uint8_t* midiMax, uint8_t* data) const
{
    PRMINFO info;
    if (!m_EditorBlk.GetPrmInfo(type, address, info))
        return 0;
    return m_AsgnStyle.MidiToDataMax(info.assignStyle, midiMax, data, info.size);
}

int CPrmCtrl::DataToMidi(int16_t type, const uint8_t* address, const uint8_t* data, uint8_t* midi) const
{
    PRMINFO info;
    if (!m_EditorBlk.GetPrmInfo(type, address, info))
        return 0;
    return m_AsgnStyle.DataToMidi(info.assignStyle, data, midi, info.size);
}

int CPrmCtrl::GetValToStr(int16_t type, const uint8_t* address, const uint8_t* value, char* text,
                          int textSize) const
{
    BLKPRM prm;
    PRMINFO info;
    if (!m_EditorBlk.GetBlkPrm(type, address, prm) || !m_EditorBlk.GetPrmInfo(type, address, info))
        return 0;

    // Board styles come only through this map's own blocks' board hook.
    const CPlugInBoardBlk* boards = m_EditorBlk.GetPlugInBoardBlk();
    QString shown;
    int result = m_DispStyle.GetDispStyle(info.dispStyle, value, info.size, shown, boards);
    // The voice map reads no style tables; the multi map's tables show its values too, but the
    // voice map has no board hook, so the multi map's board does not.
    if (!result && m_pMultiPrmCtrl && m_pMultiPrmCtrl != this) {
        shown.clear();
        result = m_pMultiPrmCtrl->m_DispStyle.GetDispStyle(info.dispStyle, value, info.size, shown, boards);
    }
    if (!result || !text || textSize <= 0)
        return 0;
    const QByteArray latin1 = shown.toLatin1();
    const int length = std::min(int(latin1.size()), textSize - 1);
    std::memcpy(text, latin1.constData(), size_t(length));
    text[length] = '\0';
    return result;
}

QString CPrmCtrl::GetStrTblKeyData(int table, int32_t key) const
{
    const DSOBJ* strings = m_DispStyle.GetDispStyleObj(table);
    if (!strings)
        return QString();
    uint8_t bytes[kValueBufferSize] = {};
    const int width = strings->keyWidth;
    CAsgnStyle::IntToByte(uint32_t(key), bytes, width);
    QString text;
    const int style = CDispStyle::kFirstTableStyle + table;
    if (!m_DispStyle.GetDispStyle(style, bytes, width, text, m_EditorBlk.GetPlugInBoardBlk()))
        return QString();
    return text;
}

// ---- Voice-list columns -----------------------------------------------------------------------

QByteArray CPrmCtrl::lookupAddress(const QByteArray& address) const
{
    // The voice memory reads as many address bytes as its blocks' type has; a shorter column
    // address is padded rather than read past.
    int length = int(address.size());
    for (int t = 0; t < m_MidiFormat.GetMidiTypeSize(); ++t)
        length = std::max(length, m_MidiFormat.GetAdrLen(t));
    QByteArray padded = address;
    padded.append(QByteArray(length - int(address.size()), '\0'));
    return padded;
}

int CPrmCtrl::readLibItemValue(const LIBHDRDATA& column, int16_t category, int16_t voice, const QByteArray& address,
                               uint8_t* value, uint8_t& size, bool& converted) const
{
    const uint8_t* at = reinterpret_cast<const uint8_t*>(address.constData());
    uint8_t* position = nullptr;
    int16_t stride = 0;
    if (!m_VceMem.GetData(category, voice, at, position, size, stride))
        return 0;
    // The conversion reads the size of the parameter the column's type names, which need not be
    // the stored one: it works on a zero-padded copy, never on the voice itself.
    int voiceSize = 0;
    const uint8_t* start = m_VceMem.GetVoiceMem(category, voice, &voiceSize);
    uint8_t stored[kValueBufferSize] = {};
    if (start && position >= start && position < start + voiceSize)
        std::memcpy(stored, position, size_t(std::min<int64_t>(size, start + voiceSize - position)));
    converted = MidiToData(column.midiType, at, stored, value) != 0;
    return 1;
}

QString CPrmCtrl::GetLibItemName(int tpl, int16_t category, int column, int16_t voice) const
{
    if (column < 0 || column >= GetLibHdrNum(tpl))
        return QString();
    const LIBHDRDATA header = m_Hdr.GetHdrData(tpl, column);
    const QByteArray address = lookupAddress(header.address);
    const uint8_t* at = reinterpret_cast<const uint8_t*>(address.constData());

    if (header.nameFlag) {
        uint8_t* position = nullptr;
        uint8_t size = 0;
        int16_t stride = 0;
        if (!m_VceMem.GetData(category, voice, at, position, size, stride))
            return QString();
        // The name runs for the column's count, but never past the voice.
        int voiceSize = 0;
        const uint8_t* start = m_VceMem.GetVoiceMem(category, voice, &voiceSize);
        if (!start || position < start || position >= start + voiceSize)
            return QString();
        const int64_t length = std::min<int64_t>(std::max<int>(header.count, 0), start + voiceSize - position);
        const char* chars = reinterpret_cast<const char*>(position);
        QString name = QString::fromLatin1(chars, qstrnlen(chars, uint(length)));
        if (m_EditorBlk.GetVoiceNameTerminator() == ' ') {
            while (name.endsWith(QLatin1Char(' ')))
                name.chop(1);
        }
        return name;
    }

    if (header.addressLength != 0) {
        uint8_t value[kValueBufferSize] = {};
        uint8_t size = 0;
        bool converted = false;
        if (!readLibItemValue(header, category, voice, address, value, size, converted))
            return QString();
        char text[kValTextSize];
        if (GetValToStr(0, at, value, text))
            return QString::fromLatin1(text);
        int32_t number = GetData(value, size);
        if (m_VceMem.IsMemoryAddress(category, &header))
            number -= m_CopyBlkInfo.GetMemoryOffsetSize(tpl);
        return QString::number(number);
    }

    if (header.count < 0 || header.count > kValueBufferSize)
        return QString();
    uint8_t number[kValueBufferSize] = {};
    CAsgnStyle::IntToByte(uint32_t(int32_t(voice)), number, header.count);
    QString text;
    const CPlugInBoardBlk* boards = m_EditorBlk.GetPlugInBoardBlk();
    if (!m_DispStyle.GetDispStyle(header.displayStyle, number, header.count, text, boards))
        return QString();
    return text;
}

int CPrmCtrl::GetLibItemData(int tpl, int16_t category, int column, int16_t voice, uint8_t* out) const
{
    if (!out || column < 0 || column >= GetLibHdrNum(tpl))
        return 0;
    const LIBHDRDATA header = m_Hdr.GetHdrData(tpl, column);
    if (header.nameFlag)
        return 0;
    if (header.addressLength != 0) {
        uint8_t value[kValueBufferSize] = {};
        uint8_t size = 0;
        bool converted = false;
        const QByteArray address = lookupAddress(header.address);
        if (!readLibItemValue(header, category, voice, address, value, size, converted) || !converted)
            return 0;
        PRMINFO info;
        if (!m_EditorBlk.GetPrmInfo(header.midiType, reinterpret_cast<const uint8_t*>(address.constData()), info))
            return 0;
        std::memcpy(out, value, info.size);
        return 1;
    }
    if (header.count < 0)
        return 0;
    CAsgnStyle::IntToByte(uint32_t(int32_t(voice)), out, header.count);
    return 1;
}

// ---- Preset voices ----------------------------------------------------------------------------

QString CPrmCtrl::presetVoicePath() const
{
    return m_ModulePath + '/' + QLatin1String(kMultiDataFolder) + '/' + QLatin1String(kPresetVoiceFile);
}

int CPrmCtrl::LoadPresetVoice()
{
    return m_VceMem.LoadPresetVoiceData(presetVoicePath()) ? 1 : 0;
}

void CPrmCtrl::StorePresetVoice()
{
    m_VceMem.StorePresetVoiceData(presetVoicePath());
    // The request sequence completed: the presets are the instrument's, even if the file failed.
    m_PresetVoiceFlag = 1;
}

// ---- Edit buffer ------------------------------------------------------------------------------

int CPrmCtrl::GetEditBufferInfo(int16_t& bank, int16_t& category, int16_t& voice) const
{
    int32_t tpl = -1;
    m_Bulk.GetEditBuffRecord(tpl, category, voice);
    bank = int16_t(tpl);
    if (category != -1)
        return 0;
    if (bank == -1) {
        bank = 0;
        category = 0;
        voice = 0;
        return -1;
    }
    // Only the bank is known: its first category stands for it.
    const int count = m_VceMem.GetVoiceMemCategorySize();
    int c = 0;
    while (c < count && m_VceMem.GetVoiceMemCategoryInfo(c).templateNo != bank)
        ++c;
    category = int16_t(c);
    voice = 0;
    return 1;
}

// ---- Plug-in boards ---------------------------------------------------------------------------

int CPrmCtrl::InitPlugInBoardData()
{
    const int count = m_PlugInBoardBlk.GetPlugInBoardNum();
    for (int n = 0; n < count; ++n) {
        for (const BLK& blk : *m_PlugInBoardBlk.GetPlugInBoardBlk(n)) {
            std::memcpy(blk.curImage, blk.defImage, size_t(blk.memSize));
            std::memcpy(blk.cmpImage, blk.defImage, size_t(blk.memSize));
        }
    }
    return count;
}

void CPrmCtrl::SelectPlugInBoard(int n, bool flag)
{
    const int32_t previous = m_PlugInBoardState;
    m_PlugInBoardState = flag ? 1 : 0;
    const std::vector<BLK>* boardBlocks = m_PlugInBoardBlk.GetPlugInBoardBlk(n);
    if (!flag && previous && boardBlocks) {
        // The edit buffer was being edited in the map's own blocks; the board takes it over.
        for (const BLK& boardBlk : *boardBlocks) {
            BLK mapBlk;
            if (m_EditorBlk.GetBlk(boardBlk, mapBlk))
                std::memcpy(boardBlk.curImage, mapBlk.curImage, size_t(qMin(mapBlk.memSize, boardBlk.memSize)));
        }
    }
    m_PlugInBoardBlk.SetSelectedPlugInBoardNo(n);
}
