/*
 * Owns the two memory maps behind the editor: a multi map built with CreatePrmCtrl(0) and a voice
 * map built with CreatePrmCtrl(1), linked to each other. It also owns the voice-bank table, and
 * turns the host's element, channel and parameter triples into three-byte addresses served by
 * whichever map holds them. Two virtual elements, part status and part switch, bypass the maps and
 * reach the multi map's mute, solo, insert and switch state directly. Values cross the interface
 * as ints packed big-endian into the parameter's byte size and converted between MIDI and data
 * form by the map. Files and streams go through short-lived CLibraryFile objects, so that no image
 * is taken before every image has passed, and each bulk request or send first connects the
 * caller's progress slots to the engine of the map involved.
 */
#include "CSynthMemory.h"

#include "CLibraryFile.h"
#include "CPrmCtrl.h"
#include "InstrumentFacts.h"
#include <UserReporter.h>

#include <IStream.h>
#include <ResultCodes.h>

#include <QDataStream>
#include <QMetaObject>
#include <QObject>
#include <QtDebug>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

using InstrumentFacts::kPartStatusElement;
using InstrumentFacts::kPartSwitchElement;

// First byte of clipboard data; SetDataFromClipboard refuses data that does not start with it.
constexpr uint8_t kClipboardMarker = 'u';
// Clipboard header: marker, category, first voice and last voice, one byte each, followed by the
// voice images back to back.
constexpr int kClipboardHeaderSize = 4;

// Template number of the voice categories whose voices start from the initial voice.
constexpr int kInitVoiceTemplate = 2;

// Room for the value of any parameter: sizes are one byte.
constexpr int kValueBytes = 256;

// The engine's signals and the slots every progress receiver offers.
const char* const kRcvProgressSignal = SIGNAL(bulkRcvProgressChanged(int));
const char* const kRcvErrorSignal = SIGNAL(bulkRcvErrorOccurred(int));
const char* const kSendProgressSignal = SIGNAL(bulkSendProgressChanged(int,int));
// The receiver slots are looked up by connectUnique after it skips the code character the SLOT
// macro puts in front of each signature.
const char* const kRcvProgressSlot = SLOT(onRcvProgressChanged(int));
const char* const kRcvErrorSlot = SLOT(OnRcvErrorOccured(int));
const char* const kSendProgressSlot = SLOT(onSendProgressChanged(int,int));
const char* const kSendErrorSignal = SIGNAL(bulkSendErrorOccurred(int));
const char* const kSendErrorSlot = SLOT(onSendErrorOccurred(int));

// A three-byte parameter address in element, channel, parameter order, as the maps take it; each
// part keeps only its low byte, so element 0x14A would become 0x4A.
struct Address {
    uint8_t bytes[3];
    Address(unsigned element, unsigned channel, unsigned parameter)
        : bytes{uint8_t(element), uint8_t(channel), uint8_t(parameter)}
    {
    }
};

// Byte i from the end is the value shifted right by 8 x (i mod 8); shifts of 32 or more give
// the sign, as a shift by 31 does.
void intToBytes(int32_t value, uint8_t* bytes, int size)
{
    // Example: value 0x1234 with size 2 puts 0x34 in bytes[1] and 0x12 in bytes[0]; value -1 with
    // size 5 gives 0xFF in all five bytes, the fifth through the clamped shift of 31.
    for (int i = 0; i < size; ++i) {
        const int shift = std::min(8 * (i % 8), 31);
        bytes[size - 1 - i] = uint8_t((value >> shift) & 0xFF);
    }
}

// Byte i from the end shifted left by 8 x (i mod 8); shifts of 32 or more add nothing.
int32_t bytesToInt(const uint8_t* bytes, int size)
{
    // The sum is built unsigned and is never sign-extended from a shorter size. For example, bytes
    // {0xFF, 0xFE} with size 2 give 0xFFFE, which is 65534 and not -2.
    uint32_t value = 0;
    for (int i = 0; i < size; ++i) {
        const int shift = 8 * (i % 8);
        if (shift < 32)
            value += uint32_t(bytes[size - 1 - i]) << shift;
    }
    return int32_t(value);
}

// A uniquely made direct connection by signature text. The engine emits on the thread that
// drives the transfer, and the receivers expect the call there. Connecting again what is already
// connected changes nothing; only a receiver without the slot is a failure.
bool connectUnique(QObject* sender, const char* signal, QObject* receiver, const char* slot)
{
    // A null end counts as a failure, so the callers' combined answer also reports a missing
    // engine or receiver.
    if (!sender || !receiver)
        return false;
    // slot + 1 drops the SLOT macro's code character, leaving the signature text that
    // normalizedSignature and indexOfMethod expect.
    const QByteArray method = QMetaObject::normalizedSignature(slot + 1);
    if (receiver->metaObject()->indexOfMethod(method.constData()) < 0) {
        qWarning("CSynthMemory: receiver %s has no slot %s", receiver->metaObject()->className(), method.constData());
        return false;
    }
    // The result of connect is not checked: with UniqueConnection, Qt reports failure for a
    // connection that already exists, which is not an error here.
    QObject::connect(sender, signal, receiver, slot, Qt::ConnectionType(Qt::UniqueConnection | Qt::DirectConnection));
    return true;
}

} // namespace

const char* const CSynthMemory::kBuildCaption = "PIREL-VORN Tessora";
// Shown through the user reporter when InitDefaultSettings cannot build the multi map; the next
// constant is shown when the voice map fails.
const char* const CSynthMemory::kMultiBuildFailed =
    "Failed creating memory map!\n - Check your WQEditor folder is installed correctly";
const char* const CSynthMemory::kVoiceBuildFailed =
    "Failed creating voice memory map!\n - Check your WQEditor folder is installed correctly";

// ---- Life cycle ---------------------------------------------------------------------------------

CSynthMemory::CSynthMemory(IMemAPI* api)
    : m_pMemAPI(api)
{
    // The result is not kept. A failure has already been reported to the user by then, and a
    // failed multi build leaves the voice map unset.
    InitDefaultSettings();
}

CSynthMemory::~CSynthMemory()
{
    // The control surface must not keep the table past its maps.
    if (m_pMultiPrmCtrl)
        m_pMultiPrmCtrl->GetRemoteCtrlMng()->SetVoiceBanks(nullptr);
    // The multi map is deleted before the voice map it was linked to.
    delete m_pMultiPrmCtrl;
    m_pMultiPrmCtrl = nullptr;
    delete m_pVoicePrmCtrl;
    m_pVoicePrmCtrl = nullptr;
}

int CSynthMemory::InitDefaultSettings()
{
    // First call: creates and builds both maps and links them both ways. A later call is a reset
    // that only rebuilds the multi map.
    if (!m_pMultiPrmCtrl) {
        m_pMultiPrmCtrl = new CPrmCtrl(m_pMemAPI);
        // A build answers 1 on success. On failure the user is told and the method stops before
        // the links, ResetLink, the bank table and the initial voices.
        if (m_pMultiPrmCtrl->CreatePrmCtrl(0) != 1) {
            UserReporter::instance()->critical(QString::fromLatin1(kBuildCaption), QString::fromLatin1(kMultiBuildFailed));
            return 0;
        }
        if (!m_pVoicePrmCtrl) {
            m_pVoicePrmCtrl = new CPrmCtrl(m_pMemAPI);
            if (m_pVoicePrmCtrl->CreatePrmCtrl(1) != 1) {
                UserReporter::instance()->critical(QString::fromLatin1(kBuildCaption),
                                                   QString::fromLatin1(kVoiceBuildFailed));
                return 0;
            }
        }
        // The links go both ways, so either map can reach the other; the voice map also gets
        // plug-in board flag 0.
        m_pMultiPrmCtrl->SetVoicePrmCtrl(m_pVoicePrmCtrl);
        m_pVoicePrmCtrl->SetPlugInBoardFlag(0);
        m_pVoicePrmCtrl->SetMultiPrmCtrl(m_pMultiPrmCtrl);
    } else {
        // A reset: the voice memory, the links and the port slots stay as they are.
        m_pMultiPrmCtrl->CreatePrmCtrl(0);
    }

    // ResetLink runs on every call, the reset included, so linked parameters agree with the
    // rebuilt memory before the bank table is read.
    m_pMultiPrmCtrl->ResetLink();
    // The bank table is built from the voice map. In remote-control mode the control surface then
    // gets a pointer to it, which the destructor clears again.
    m_VoiceBanks.InitSettings(m_pVoicePrmCtrl);
    if (m_pMultiPrmCtrl->IsRemoteCtrlMode())
        m_pMultiPrmCtrl->GetRemoteCtrlMng()->SetVoiceBanks(&m_VoiceBanks);

    // Walks the multi map's categories and their voice counts, and asks GetBankType (answered by
    // the voice map) for each template. Every voice of a category with template 2 is set to the
    // initial voice; for example, a 128-voice category gets InitVoice for voices 0 to 127.
    for (int i = 0; i < m_pMultiPrmCtrl->GetLibCateNum(); ++i) {
        if (GetBankType(i) != kInitVoiceTemplate)
            continue;
        const int count = m_pMultiPrmCtrl->GetLibCateInfo(i).voiceNum;
        for (int v = 0; v < count; ++v)
            m_pVoicePrmCtrl->InitVoice(int16_t(i), int16_t(v));
    }
    return 1;
}

// ---- Parameters ---------------------------------------------------------------------------------

int CSynthMemory::SetIndParamAndDirty(int element, unsigned channel, unsigned parameter, int32_t value,
                                      unsigned flags)
{
    // Status element: parameter 0 is mute, 1 is solo, 2 is insert, and any other parameter is
    // ignored while still answering 1. Any non-zero value means on.
    if (!m_pMultiPrmCtrl)
        return 0;
    if (element == kPartStatusElement) {
        switch (parameter) {
        case 0:
            m_pMultiPrmCtrl->SetMuteStatus(int(channel), value != 0, true);
            break;
        case 1:
            m_pMultiPrmCtrl->SetSoloStatus(int(channel), value != 0, true);
            break;
        case 2:
            m_pMultiPrmCtrl->SetInsertStatus(int(channel), value != 0);
            break;
        default:
            break;
        }
        return 1;
    }
    if (element == kPartSwitchElement) {
        m_pMultiPrmCtrl->SetPartSwitchStatus(int(channel), int(parameter), value != 0);
        return 1;
    }

    // Ordinary parameter: the value is packed into the parameter's byte size, converted to MIDI
    // form in place, and stored with links and MIDI output on. Then the links are reset only if
    // the stored value changed, and the trigger addresses are checked. Any failing step answers 0
    // and skips the rest.
    const Address address{unsigned(element), channel, parameter};
    CPrmCtrl* map = mapHolding(address.bytes);
    PRMINFO info;
    if (!map->GetPrmInfo(0, address.bytes, info))
        return 0;
    // 256 zeroed bytes cover any one-byte size, and the same array is both the input and the
    // output of DataToMidi.
    uint8_t bytes[kValueBytes] = {};
    intToBytes(value, bytes, info.size);
    if (!map->DataToMidi(0, address.bytes, bytes, bytes))
        return 0;
    // SetData reports through `changed` whether the stored bytes differed; only then do the linked
    // parameters need ResetLink.
    bool changed = false;
    if (!map->SetData(0, address.bytes, bytes, changed, LINK_ON, MIDI_ON, false, uint8_t(flags)))
        return 0;
    if (changed && !map->ResetLink(0, address.bytes, bytes, info.size, info.link))
        return 0;
    // The trigger check runs last, and its result does not change the answer.
    map->CheckTriggerAddres(0, address.bytes, 3, info.size, bytes, false);
    return 1;
}

int CSynthMemory::SetIndParamDirty(int element, unsigned channel, unsigned parameter, unsigned flags)
{
    if (!m_pMultiPrmCtrl)
        return 0;
    // The virtual elements have no dirty flags, so they answer success without touching a map.
    if (element == kPartStatusElement || element == kPartSwitchElement)
        return 1;
    const Address address{unsigned(element), channel, parameter};
    return mapHolding(address.bytes)->SetParamDirtyFlag(0, address.bytes, uint8_t(flags));
}

// Every parameter operation goes to the multi map, but the edit-voice name and the dialogs' voice
// pickers name voice-block addresses that only the voice map holds: such an address is served
// by the voice map. What the multi map holds always stays with it.
CPrmCtrl* CSynthMemory::mapHolding(const uint8_t* address) const
{
    // Example: an address the multi map knows goes to it even when the voice map knows it too. An
    // address only the voice map knows goes to the voice map. An address neither knows goes to the
    // multi map, whose own lookup then fails.
    PRMINFO info;
    if (m_pMultiPrmCtrl->GetPrmInfo(0, address, info) || !m_pVoicePrmCtrl
        || !m_pVoicePrmCtrl->GetPrmInfo(0, address, info))
        return m_pMultiPrmCtrl;
    return m_pVoicePrmCtrl;
}

int CSynthMemory::GetIndParam(unsigned element, unsigned channel, int parameter)
{
    if (!m_pMultiPrmCtrl)
        return 0;
    // Mirrors SetIndParamAndDirty: 0 reads mute, 1 solo, 2 insert, and any other parameter reads
    // 0.
    if (element == kPartStatusElement) {
        switch (parameter) {
        case 0:
            return m_pMultiPrmCtrl->IsMuteStatus(int(channel));
        case 1:
            return m_pMultiPrmCtrl->IsSoloStatus(int(channel));
        case 2:
            return m_pMultiPrmCtrl->IsInsertStatus(int(channel));
        default:
            return 0;
        }
    }
    if (element == kPartSwitchElement)
        return m_pMultiPrmCtrl->IsPartSwitchStatus(int(channel), parameter);
    return GetIndParamInternal(element, channel, parameter);
}

int CSynthMemory::GetIndParamInternal(unsigned element, unsigned channel, int parameter)
{
    if (!m_pMultiPrmCtrl)
        return 0;
    const Address address{element, channel, unsigned(parameter)};
    CPrmCtrl* map = mapHolding(address.bytes);
    // GetData hands back a pointer to the stored MIDI-form bytes and the parameter's byte size; a
    // null pointer counts as a failed read and answers 0.
    uint8_t* stored = nullptr;
    uint8_t size = 0;
    if (!map->GetData(0, address.bytes, stored, size) || !stored)
        return 0;
    uint8_t data[kValueBytes] = {};
    // The stored bytes are converted to data form before unpacking. For example, a two-byte
    // parameter converting to {0x01, 0x00} answers 256.
    if (!map->MidiToData(0, address.bytes, stored, data))
        return 0;
    return bytesToInt(data, size);
}

int CSynthMemory::limitOf(unsigned element, unsigned channel, int parameter, bool maximum)
{
    // The virtual addresses are switches: 0 or 1.
    if (element == kPartStatusElement || element == kPartSwitchElement)
        return maximum ? 1 : 0;
    if (!m_pMultiPrmCtrl)
        return 0;
    const Address address{element, channel, unsigned(parameter)};
    CPrmCtrl* map = mapHolding(address.bytes);
    PRMINFO info;
    // limit stays null when the parameter is unknown or has no such bound, and both cases answer
    // 0, which is also a valid limit.
    const uint8_t* limit = nullptr;
    if (map->GetPrmInfo(0, address.bytes, info))
        limit = maximum ? info.maximum : info.minimum;
    if (!limit)
        return 0;
    uint8_t data[kValueBytes] = {};
    // The bound is kept in MIDI form like the values; the map's own minimum or maximum conversion
    // turns it into data bytes, which are unpacked with the parameter's size.
    const int converted = maximum ? map->MidiToDataMax(0, address.bytes, limit, data)
                                  : map->MidiToDataMin(0, address.bytes, limit, data);
    return converted ? bytesToInt(data, info.size) : 0;
}

int CSynthMemory::GetIndParamMin(unsigned element, unsigned channel, int parameter)
{
    return limitOf(element, channel, parameter, false);
}

int CSynthMemory::GetIndParamMax(unsigned element, unsigned channel, int parameter)
{
    return limitOf(element, channel, parameter, true);
}

int CSynthMemory::GetNumElements()
{
    return m_pMultiPrmCtrl ? m_pMultiPrmCtrl->GetBlkCount() : 0;
}

int CSynthMemory::GetNumParams(unsigned element)
{
    return m_pMultiPrmCtrl ? m_pMultiPrmCtrl->GetBlkParamCount(int(element)) : 0;
}

int CSynthMemory::GetParamAddress(unsigned element, int32_t index, uint8_t* address)
{
    if (!m_pMultiPrmCtrl || !address)
        return 0;
    return m_pMultiPrmCtrl->GetParamAddress(int(element), index, address);
}

// The virtual elements answer -1, which keeps them apart from a parameter whose flag is 0.
int CSynthMemory::GetParamDirtyFlag(unsigned element, int position)
{
    if (element == kPartStatusElement || element == kPartSwitchElement)
        return -1;
    return m_pMultiPrmCtrl ? m_pMultiPrmCtrl->GetParamDirtyFlag(int(element), position) : 0;
}

// Reads entry `index` of a flag array, such as the one GetBlkAndParamDirtyFlag hands back; a null
// array reads 0.
int CSynthMemory::GetParamDirtyFlag(int index, const uint8_t* flags)
{
    return flags ? flags[index] : 0;
}

int CSynthMemory::GetBlkAndParamDirtyFlag(unsigned element, unsigned& blockFlag, uint8_t*& paramFlags)
{
    if (!m_pMultiPrmCtrl)
        return 0;
    uint8_t flag = 0;
    // The number of parameter flags is the answer. The block flag is written back only when that
    // number is non-zero, so a zero count leaves the caller's blockFlag as it was.
    const int count = m_pMultiPrmCtrl->GetBlkAndParamDirtyFlag(int(element), flag, paramFlags);
    if (count)
        blockFlag = flag;
    return count;
}

// Formats the given `value`, not the stored one: it is packed into the parameter's size and handed
// to GetValToStr as the bytes to show.
int CSynthMemory::GetDisplayString(int element, int channel, int parameter, QString& text, int value)
{
    if (!m_pMultiPrmCtrl)
        return 0;
    const Address address{unsigned(element), unsigned(channel), unsigned(parameter)};
    CPrmCtrl* map = mapHolding(address.bytes);
    PRMINFO info;
    if (!map->GetPrmInfo(0, address.bytes, info))
        return 0;
    uint8_t bytes[kValueBytes] = {};
    intToBytes(value, bytes, info.size);
    char buffer[CPrmCtrl::kValTextSize] = {};
    if (!map->GetValToStr(0, address.bytes, bytes, buffer, CPrmCtrl::kValTextSize))
        return 0;
    // The map's text is read as Latin-1.
    text = QString::fromLatin1(buffer);
    return 1;
}

int CSynthMemory::GetParameterNameString(int element, int channel, int parameter, QString& text)
{
    if (!m_pMultiPrmCtrl)
        return 0;
    const Address address{unsigned(element), unsigned(channel), unsigned(parameter)};
    PRMINFO info;
    if (!mapHolding(address.bytes)->GetPrmInfo(0, address.bytes, info))
        return 0;
    // A display style of 0xFFFF marks a hidden parameter; its name then reads empty, while the
    // call still answers 1.
    bool shown = uint16_t(info.dispStyle) != 0xFFFF;
    // The element's first eight names mean nothing while the part's switch 1 of 0x47 is set.
    if (element == 0x4A && parameter >= 0 && parameter <= 7 && GetIndParam(0x47, unsigned(channel), 1) == 1)
        shown = false;
    text = shown ? info.name : QString();
    // Trimmed, so padded names come back without surrounding spaces.
    text = text.trimmed();
    return 1;
}

int CSynthMemory::GetWidgetWindowState(int element, int channel, int parameter, bool& shown, bool& locked)
{
    // The lock state is written before any lookup, so it is set even when this call answers 0.
    locked = m_EditLock != 0;
    // Switch 11 of a part takes its shown state from parameter 0x27 of the part block. The nested
    // call fills `shown` and `locked`, and its own answer is ignored.
    if (element == kPartSwitchElement && parameter == 11) {
        GetWidgetWindowState(int(InstrumentFacts::kPartBlock), channel, 0x27, shown, locked);
        return 1;
    }
    if (!m_pMultiPrmCtrl)
        return 0;
    const Address address{unsigned(element), unsigned(channel), unsigned(parameter)};
    PRMINFO info;
    if (!mapHolding(address.bytes)->GetPrmInfo(0, address.bytes, info))
        return 0;
    // The same 0xFFFF display-style rule as for names decides whether the widget is shown.
    shown = uint16_t(info.dispStyle) != 0xFFFF;
    return 1;
}

// ---- Names and banks ----------------------------------------------------------------------------

void CSynthMemory::partBank(int channel, int& msb, int& lsb)
{
    // Both bank-select values are read through GetIndParam, so they come in data form from
    // whichever map holds the part block.
    msb = GetIndParam(InstrumentFacts::kPartBlock, unsigned(channel), int(InstrumentFacts::kPartBankSelMSB));
    lsb = GetIndParam(InstrumentFacts::kPartBlock, unsigned(channel), int(InstrumentFacts::kPartBankSelLSB));
}

int CSynthMemory::GetVoiceNameString(int channel, int program, QString& text)
{
    int msb = 0;
    int lsb = 0;
    partBank(channel, msb, lsb);
    // Voice names come from the bank table, keyed by the part's current bank-select pair and the
    // given program number.
    return m_VoiceBanks.GetVoiceName(msb, lsb, program, text);
}

int CSynthMemory::GetVoiceNameString(int, int program, int msb, int lsb, QString& text)
{
    // The channel is not used: the bank comes from the caller.
    return m_VoiceBanks.GetVoiceName(msb, lsb, program, text);
}

int CSynthMemory::GetVoiceShortNameString(int channel, int program, QString& text)
{
    int msb = 0;
    int lsb = 0;
    partBank(channel, msb, lsb);
    return m_VoiceBanks.GetVoiceNameShort(msb, lsb, program, text);
}

int CSynthMemory::GetBankNameString(int channel, QString& text)
{
    int msb = 0;
    int lsb = 0;
    partBank(channel, msb, lsb);
    // The table also reports a position, which is not needed here.
    int position = 0;
    return m_VoiceBanks.GetBankNameID(msb, lsb, text, position);
}

int CSynthMemory::GetShortBankName(int msb, int lsb, QString& text)
{
    int position = 0;
    return m_VoiceBanks.GetBankNameID(msb, lsb, text, position);
}

int CSynthMemory::GetBankTableID(int channel, int& id)
{
    int msb = 0;
    int lsb = 0;
    partBank(channel, msb, lsb);
    return m_VoiceBanks.GetBankTableID(msb, lsb, id);
}

int CSynthMemory::GetDisplayBankInfo(int index, QString& name, int& kind, int& msb, int& lsb, int& table)
{
    QString second;
    const int found = m_VoiceBanks.GetBankByID(index, kind, msb, lsb, name, second, &table);
    // For kind 0 the table's second name replaces the first, but only when a voice map exists.
    if (found && kind == 0 && m_pVoicePrmCtrl)
        name = second;
    return found;
}

bool CSynthMemory::validVoiceCategory(int category) const
{
    // Every category lookup goes through this range check against the voice map's category count;
    // without a voice map every category is invalid.
    return m_pVoicePrmCtrl && category >= 0 && category < m_pVoicePrmCtrl->GetLibCateNum();
}

int CSynthMemory::voiceCount(int category) const
{
    // An invalid category counts 0 voices, so any voice range check against it fails.
    return validVoiceCategory(category) ? m_pVoicePrmCtrl->GetLibCateInfo(category).voiceNum : 0;
}

int CSynthMemory::GetVoiceNameInBank(int category, int voice, QString& text)
{
    if (voice < 0 || voice >= voiceCount(category))
        return 0;
    const int tpl = m_pVoicePrmCtrl->GetLibCateInfo(category).templateNo;
    const auto column = [&](int n) {
        return m_pVoicePrmCtrl->GetLibItemName(tpl, int16_t(category), n, int16_t(voice));
    };
    // Joins name columns 1, 2 and 0 in that order, each followed by a space; columns 0 to 2
    // holding "A", "B" and "C" give "B C A ".
    text = column(1) + ' ' + column(2) + ' ' + column(0) + ' ';
    return 1;
}

int CSynthMemory::GetVoiceNameInBank(int category, int voice, QString& name, QString& second)
{
    if (voice < 0 || voice >= voiceCount(category))
        return 0;
    const int tpl = m_pVoicePrmCtrl->GetLibCateInfo(category).templateNo;
    // Column 0 is the name and column 2 the second name, the same columns the one-string form uses
    // last and second.
    name = m_pVoicePrmCtrl->GetLibItemName(tpl, int16_t(category), 0, int16_t(voice));
    second = m_pVoicePrmCtrl->GetLibItemName(tpl, int16_t(category), 2, int16_t(voice));
    return 1;
}

int CSynthMemory::SetVoiceName(int category, int voice, const QString& name)
{
    return m_pVoicePrmCtrl ? m_pVoicePrmCtrl->SetVoiceName(int16_t(category), int16_t(voice), name) : 0;
}

int CSynthMemory::GetBankName(int category, QString& text)
{
    // An invalid category gives an empty name, yet the call still answers 1.
    text = validVoiceCategory(category) ? QString::fromLatin1(m_pVoicePrmCtrl->GetLibCateInfo(category).name)
                                        : QString();
    return 1;
}

int CSynthMemory::IsBankEditable(int category)
{
    return validVoiceCategory(category) ? m_pVoicePrmCtrl->GetLibCateInfo(category).edit : 0;
}

int CSynthMemory::GetBankType(int category)
{
    // -1 marks an invalid category; InitDefaultSettings compares this answer with
    // kInitVoiceTemplate.
    return validVoiceCategory(category) ? m_pVoicePrmCtrl->GetLibCateInfo(category).templateNo : -1;
}

int CSynthMemory::GetVoiceBulkSendName(int n, QString& text)
{
    CBulk* bulk = m_pVoicePrmCtrl ? m_pVoicePrmCtrl->GetBulk() : nullptr;
    // An index outside the engine's bulk-out category list clears the text and answers 0.
    if (!bulk || n < 0 || n >= bulk->GetBulkOutCategorySize()) {
        text = QLatin1String("");
        return 0;
    }
    text = bulk->GetBulkOutCategoryName(n);
    return 1;
}

int CSynthMemory::GetVoiceBulkReceiveName(int n, QString& text)
{
    CBulk* bulk = m_pVoicePrmCtrl ? m_pVoicePrmCtrl->GetBulk() : nullptr;
    if (!bulk || n < 0 || n >= bulk->GetBulkReqCategorySize()) {
        text = QLatin1String("");
        return 0;
    }
    text = bulk->GetBulkReqCategoryName(n);
    return 1;
}

// ---- Voices of the voice memory -----------------------------------------------------------------

int CSynthMemory::CopyVoiceToEditBuffer(int16_t category, int16_t voice)
{
    if (!m_pVoicePrmCtrl)
        return 0;
    // The engine's edit-buffer record is updated only after a copy that succeeded, so it names the
    // last voice actually copied.
    const int result = m_pVoicePrmCtrl->CopyToEditBuff(category, voice, false);
    if (result)
        m_pVoicePrmCtrl->GetBulk()->SetEditBuffRecord(category, voice);
    return result;
}

int CSynthMemory::CopyEditBufferToVoice(int16_t category, int16_t voice)
{
    return m_pVoicePrmCtrl ? m_pVoicePrmCtrl->CopyFromEditBuff(category, voice) : 0;
}

int CSynthMemory::MoveVoicesInBank(int16_t category, int16_t first, int16_t last, int16_t target)
{
    if (!validVoiceCategory(category))
        return 0;
    const int count = voiceCount(category);
    // Example with 10 voices: first 2, last 4 and target 6 pass, since 4 + 6 - 2 = 8 is within 10.
    // Target 9 is refused, since 4 + 9 - 2 = 11 exceeds 10.
    if (count < last || count < last + target - first)
        return 0;
    // The range and the target must lie inside the category.
    if (first < 0 || first > last || last >= count || target < 0 || target > count)
        return 0;
    // MoveLibItem takes the first voice, the target and the number of voices moved, last - first +
    // 1.
    m_pVoicePrmCtrl->MoveLibItem(category, first, target, last - first + 1);
    return 1;
}

int CSynthMemory::GetDataForClipboard(int16_t category, int16_t first, int16_t last, QByteArray& data)
{
    if (last < first || first < 0 || last < 0 || !validVoiceCategory(category))
        return 0;
    // The voice size is taken from the first voice of the range; every voice must share it.
    int size = 0;
    m_pVoicePrmCtrl->GetVoiceMem(category, first, &size);
    const int count = voiceCount(category);
    if (first >= count || last >= count || size <= 0)
        return 0;

    // Layout example: voices 3 to 5 of 100 bytes each give 4 + 3 × 100 = 304 bytes.
    data.resize((last - first + 1) * size + kClipboardHeaderSize);
    data[0] = char(kClipboardMarker);
    data[1] = char(uint8_t(category));
    data[2] = char(uint8_t(first));
    data[3] = char(uint8_t(last));
    int offset = kClipboardHeaderSize;
    for (int v = first; v <= last; ++v) {
        int voiceSize = 0;
        const uint8_t* image = m_pVoicePrmCtrl->GetVoiceMem(category, int16_t(v), &voiceSize);
        // A missing image, or one of another size, answers 0 and leaves data filled only up to the
        // previous voice.
        if (!image || voiceSize != size)
            return 0;
        std::memcpy(data.data() + offset, image, size_t(size));
        offset += size;
    }
    return 1;
}

int CSynthMemory::SetDataFromClipboard(int16_t category, int16_t position, const QByteArray& data)
{
    if (data.size() <= 3 || uint8_t(data.at(0)) != kClipboardMarker)
        return 0;
    if (!validVoiceCategory(category))
        return 0;
    int size = 0;
    // The size is taken at the target position. The data length must equal the voice count times
    // that size plus the header, so images of another size are refused; for example, first 3, last
    // 5 and size 100 need exactly 304 bytes.
    m_pVoicePrmCtrl->GetVoiceMem(category, position, &size);
    // Voice numbers are stored as one byte each; categories hold up to 255 voices.
    const int first = uint8_t(data.at(2));
    const int last = uint8_t(data.at(3));
    if (last < first || size <= 0 || int64_t(data.size()) != int64_t(last - first + 1) * size + kClipboardHeaderSize)
        return 0;
    if (position < 0)
        return 0;
    const int count = voiceCount(category);
    const uint8_t* images = reinterpret_cast<const uint8_t*>(data.constData()) + kClipboardHeaderSize;
    int target = position;
    // Copying stops at the end of the category: three voices pasted at position count - 1 write
    // only one, and the call still answers 1.
    for (int n = 0; n <= last - first && target < count; ++n, ++target)
        m_pVoicePrmCtrl->CopyVoiceMem(category, images + n * size, category, int16_t(target));
    return 1;
}

int CSynthMemory::InitVoice(int16_t category, int16_t voice)
{
    return m_pVoicePrmCtrl ? m_pVoicePrmCtrl->InitVoice(category, voice) : 0;
}

const uint8_t* CSynthMemory::GetInitVoiceData(int16_t category, uint32_t& size)
{
    size = 0;
    if (!m_pVoicePrmCtrl)
        return nullptr;
    int voiceSize = 0;
    // The size reported is that of voice 0 of the category, clamped at 0, while the bytes come
    // from the map's initial-voice data.
    m_pVoicePrmCtrl->GetVoiceMem(category, 0, &voiceSize);
    size = uint32_t(std::max(voiceSize, 0));
    return m_pVoicePrmCtrl->GetInitVoiceData(category);
}

CLibraryFile* CSynthMemory::GetVoiceImportLibrary(const QString& name)
{
    if (!m_pVoicePrmCtrl)
        return nullptr;
    // The caller owns a returned file. A file that OpenLibraryFile2 cannot open is deleted here,
    // so a null answer leaves nothing to free.
    CLibraryFile* file = new CLibraryFile(m_pVoicePrmCtrl, name);
    if (file->OpenLibraryFile2())
        return file;
    delete file;
    return nullptr;
}

// ---- Bulk transfer ------------------------------------------------------------------------------

bool CSynthMemory::connectReceive(QObject* engine, QObject* receiver)
{
    // Both connections are tried even when the first fails, so a receiver with only one of the
    // slots still gets it.
    const bool progress = connectUnique(engine, kRcvProgressSignal, receiver, kRcvProgressSlot);
    const bool errors = connectUnique(engine, kRcvErrorSignal, receiver, kRcvErrorSlot);
    return progress && errors;
}

bool CSynthMemory::connectSend(QObject* engine, QObject* receiver)
{
    // Only a receiver that tells the user of refused messages hears of them.
    if (receiver && receiver->metaObject()->indexOfMethod(QMetaObject::normalizedSignature(kSendErrorSlot + 1)) >= 0)
        connectUnique(engine, kSendErrorSignal, receiver, kSendErrorSlot);
    // The error connection above is optional, so the answer reflects only the progress connection.
    return connectUnique(engine, kSendProgressSignal, receiver, kSendProgressSlot);
}

void CSynthMemory::requestMultiBulk(QObject* receiver)
{
    if (!m_pMultiPrmCtrl)
        return;
    // Order: the edit buffer is written back into memory, the receiver is connected, solo and mute
    // are reset, and only then is the request sent.
    m_pMultiPrmCtrl->CopyFromEditBuff(0, 0);
    connectReceive(m_pMultiPrmCtrl->GetBulk(), receiver);
    m_pMultiPrmCtrl->ResetSoloMuteMode();
    m_pMultiPrmCtrl->GetBulk()->MultiReq();
}

void CSynthMemory::requestEditBuffBulk(QObject* receiver)
{
    if (!m_pMultiPrmCtrl)
        return;
    connectReceive(m_pMultiPrmCtrl->GetBulk(), receiver);
    m_pMultiPrmCtrl->GetBulk()->PirelEditBuffBulkReq();
}

void CSynthMemory::requestUserVoiceBulk(int row, QObject* receiver)
{
    if (!m_pVoicePrmCtrl)
        return;
    connectReceive(m_pVoicePrmCtrl->GetBulk(), receiver);
    m_pVoicePrmCtrl->GetBulk()->BulkReq(row);
}

void CSynthMemory::requestPresetVoiceBulk(QObject* receiver)
{
    if (!m_pVoicePrmCtrl)
        return;
    connectReceive(m_pVoicePrmCtrl->GetBulk(), receiver);
    m_pVoicePrmCtrl->GetBulk()->PresetBulkReq(0);
}

void CSynthMemory::stopBulkRequest()
{
    // Both engines are stopped, whichever one holds the running request.
    if (m_pMultiPrmCtrl)
        m_pMultiPrmCtrl->GetBulk()->StopRequests();
    if (m_pVoicePrmCtrl)
        m_pVoicePrmCtrl->GetBulk()->StopRequests();
}

void CSynthMemory::sendMultiBulk(QObject* receiver)
{
    if (!m_pMultiPrmCtrl)
        return;
    connectSend(m_pMultiPrmCtrl->GetBulk(), receiver);
    // The edit buffer is copied into memory after connecting and before sending, so the bulk
    // carries the current edits.
    m_pMultiPrmCtrl->CopyFromEditBuff(0, 0);
    m_pMultiPrmCtrl->GetBulk()->BulkOutMulti();
}

void CSynthMemory::sendUserVoiceBulk(int category, QObject* receiver)
{
    if (!m_pVoicePrmCtrl)
        return;
    connectSend(m_pVoicePrmCtrl->GetBulk(), receiver);
    m_pVoicePrmCtrl->GetBulk()->BulkOutCategory(category, 0);
}

void CSynthMemory::sendEditBufferBulk(QObject* receiver)
{
    if (!m_pVoicePrmCtrl)
        return;
    // Finds the first category whose template equals the engine's edit-buffer category, with a
    // negative value read as 0. When none matches, category ends at the count and
    // BulkDumpEditBuffer sends item -1.
    const int tpl = std::max(m_pVoicePrmCtrl->GetBulk()->GetEditBuffCategory(), 0);
    const int count = m_pVoicePrmCtrl->GetLibCateNum();
    int category = 0;
    while (category < count && m_pVoicePrmCtrl->GetLibCateInfo(category).templateNo != tpl)
        ++category;
    BulkDumpEditBuffer(receiver, int16_t(category));
}

int CSynthMemory::BulkDumpEditBuffer(QObject* receiver, int16_t category)
{
    if (!m_pVoicePrmCtrl)
        return 0;
    connectSend(m_pVoicePrmCtrl->GetBulk(), receiver);
    // A category past the count has no template; the engine refuses the item then.
    const int16_t item = validVoiceCategory(category) ? int16_t(m_pVoicePrmCtrl->GetLibCateInfo(category).templateNo)
                                                      : int16_t(-1);
    m_pVoicePrmCtrl->GetBulk()->BulkOutEditBufVce(item, 0, 0, category);
    return 1;
}

int CSynthMemory::BulkDumpVoice(int16_t category, int16_t voice, QObject* receiver)
{
    if (!m_pVoicePrmCtrl)
        return 0;
    connectSend(m_pVoicePrmCtrl->GetBulk(), receiver);
    m_pVoicePrmCtrl->GetBulk()->BulkOutLibVce(category, voice);
    return 1;
}

int CSynthMemory::BulkDumpImportLibraryVoice(CLibraryFile* file, int16_t category, int16_t voice, QObject* receiver)
{
    if (!m_pVoicePrmCtrl)
        return 0;
    connectSend(m_pVoicePrmCtrl->GetBulk(), receiver);
    m_pVoicePrmCtrl->GetBulk()->BulkOutLibFileVce(file, category, voice);
    return 1;
}

void CSynthMemory::sendMultipleBulkHeader(QObject*)
{
    // No receiver is connected: the header goes out without progress reports.
    if (m_pVoicePrmCtrl)
        m_pVoicePrmCtrl->GetBulk()->BulkOutMultipleBulkHeader();
}

void CSynthMemory::sendMultipleBulkFooter(QObject* receiver)
{
    if (!m_pVoicePrmCtrl)
        return;
    connectSend(m_pVoicePrmCtrl->GetBulk(), receiver);
    m_pVoicePrmCtrl->GetBulk()->BulkOutMultipleBulkFooter();
}

bool CSynthMemory::continueBulkSend()
{
    // Both engines are asked on every call, each in its own statement, so each can advance its own
    // queue; the answer is true while either still has something to send.
    const bool multi = m_pMultiPrmCtrl && m_pMultiPrmCtrl->GetBulk()->ContinueSend();
    const bool voice = m_pVoicePrmCtrl && m_pVoicePrmCtrl->GetBulk()->ContinueSend();
    return multi || voice;
}

int CSynthMemory::bulkSendHoldMs() const
{
    // The longer of the two hold times, so a caller that waits this long satisfies both engines.
    const int multi = m_pMultiPrmCtrl ? m_pMultiPrmCtrl->GetBulk()->SendHoldMs() : 0;
    const int voice = m_pVoicePrmCtrl ? m_pVoicePrmCtrl->GetBulk()->SendHoldMs() : 0;
    return std::max(multi, voice);
}

void CSynthMemory::parseBulkResponse(const void* data, int length, bool statusMissing)
{
    if (!m_pMultiPrmCtrl || !m_pVoicePrmCtrl || !data || length <= 0)
        return;
    const uint8_t* message = static_cast<const uint8_t*>(data);
    std::vector<uint8_t> copy;
    // A message without its leading status byte gets 0xF0 put back in a copy one byte longer; for
    // example, 10 received bytes become 11 starting with 0xF0.
    if (statusMissing) {
        copy.resize(size_t(length) + 1);
        copy[0] = 0xF0;
        std::memcpy(copy.data() + 1, data, size_t(length));
        message = copy.data();
        ++length;
    }
    // Both engines are given every message.
    m_pMultiPrmCtrl->GetBulk()->MidiRecieve(message, length);
    m_pVoicePrmCtrl->GetBulk()->MidiRecieve(message, length);
}

// ---- Files and streams --------------------------------------------------------------------------

void CSynthMemory::afterImageLoad(bool resetSoloMute)
{
    // The loaded memory is copied into the edit buffer, then links are reset and the control
    // surface is refreshed; solo and mute are reset only when asked.
    m_pMultiPrmCtrl->CopyToEditBuff(0, 0, false);
    m_pMultiPrmCtrl->ResetLink();
    if (m_pMultiPrmCtrl->IsRemoteCtrlMode())
        m_pMultiPrmCtrl->GetRemoteCtrlMng()->Refresh(InstrumentFacts::kRefreshAll);
    if (resetSoloMute)
        m_pMultiPrmCtrl->ResetSoloMuteMode();
}

bool CSynthMemory::loadFile(const QString& path)
{
    if (!m_pMultiPrmCtrl)
        return false;
    CLibraryFile file(m_pMultiPrmCtrl, path);
    // A document that does not pass as a whole leaves both maps untouched.
    if (!file.LibraryLoad())
        return false;
    // Only a file without its own mute and solo trailer has solo and mute reset afterwards.
    afterImageLoad(!file.IsMuteSoloApplied());
    m_pMultiPrmCtrl->ClearIrrelevantStatus();
    return true;
}

bool CSynthMemory::saveFile(const QString& path)
{
    if (!m_pMultiPrmCtrl)
        return false;
    // The edit buffer is written into memory first, so the saved file holds the current edits.
    m_pMultiPrmCtrl->CopyFromEditBuff(0, 0);
    CLibraryFile file(m_pMultiPrmCtrl, path);
    return file.LibrarySaveAs();
}

bool CSynthMemory::saveViaStream(QDataStream& stream)
{
    if (!m_pMultiPrmCtrl || !m_pVoicePrmCtrl)
        return false;
    m_pMultiPrmCtrl->CopyFromEditBuff(0, 0);
    const QString name = QStringLiteral("saveViaStream");
    CLibraryFile voiceFile(m_pVoicePrmCtrl, name);
    CLibraryFile multiFile(m_pMultiPrmCtrl, name);
    // The voice image goes first and the multi image second, which is the order loadViaStream
    // reads them back in.
    if (!voiceFile.LibrarySave(&stream))
        return false;
    return multiFile.LibrarySave(&stream);
}

bool CSynthMemory::loadViaStream(QDataStream& stream)
{
    if (!m_pMultiPrmCtrl || !m_pVoicePrmCtrl)
        return false;
    const QString name = QStringLiteral("loadViaStream");
    CLibraryFile voiceFile(m_pVoicePrmCtrl, name);
    CLibraryFile multiFile(m_pMultiPrmCtrl, name);
    // Buffers of at least one byte keep data() non-null even when a map reports a file size of 0.
    std::vector<uint8_t> voiceImage(std::max<uint32_t>(voiceFile.GetFileSize(), 1));
    std::vector<uint8_t> multiImage(std::max<uint32_t>(multiFile.GetFileSize(), 1));

    // Reading an image clears the parts' mute and solo and applies a trailer that follows it; a
    // load that fails puts them back, so that a project that cannot be read changes nothing.
    const QString voiceMuteSolo = voiceFile.GetMuteSoloStatus();
    const QString multiMuteSolo = multiFile.GetMuteSoloStatus();
    // These loads only check the images and copy them into the buffers; the multi image is not
    // read when the voice image fails.
    if (!voiceFile.LibraryLoad(&stream, voiceImage.data()) || !multiFile.LibraryLoad(&stream, multiImage.data())) {
        voiceFile.SetMuteSoloStatus(voiceMuteSolo);
        multiFile.SetMuteSoloStatus(multiMuteSolo);
        return false;
    }
    // Both images have passed: only now is either taken.
    voiceFile.LibraryLoad(voiceImage.data());
    multiFile.LibraryLoad(multiImage.data());
    afterImageLoad(!multiFile.IsMuteSoloApplied());
    return true;
}

bool CSynthMemory::loadIStream(IStream* stream)
{
    if (!m_pMultiPrmCtrl || !m_pVoicePrmCtrl || !stream)
        return false;
    const QString name = QStringLiteral("loadViaStream");
    CLibraryFile voiceFile(m_pVoicePrmCtrl, name);
    CLibraryFile multiFile(m_pMultiPrmCtrl, name);
    const uint32_t voiceSize = voiceFile.GetFileSize();
    const uint32_t multiSize = multiFile.GetFileSize();
    // Both images are asked for in one read: a host learns from what is asked how long the whole
    // layout is. A host stream may answer success with fewer bytes than asked; an image with a
    // zero-filled end is no image of the map. Neither image is taken before both were read whole.
    if (uint64_t(voiceSize) + multiSize > UINT32_MAX)
        return false;
    const uint32_t size = voiceSize + multiSize;
    std::vector<uint8_t> images(std::max<uint32_t>(size, 1));
    uint32_t read = 0;
    if (stream->Read(images.data(), size, &read) != ResultCodes::kSuccess || read != size)
        return false;
    voiceFile.LibraryLoad(images.data());
    // The multi image starts voiceSize bytes in, right after the voice image.
    multiFile.LibraryLoad(images.data() + voiceSize);
    // A host-stream load always resets solo and mute afterwards.
    afterImageLoad(true);
    return true;
}

// ---- Voice parameters of the parts --------------------------------------------------------------

void CSynthMemory::getVoiceParameterData()
{
    if (m_pMultiPrmCtrl)
        m_pMultiPrmCtrl->GetVceMem()->CopyTempBuff(0, &m_VoiceParamBuffer);
}

void CSynthMemory::resetVoiceParameterData()
{
    if (!m_pMultiPrmCtrl)
        return;
    m_pMultiPrmCtrl->GetVceMem()->CopyToTempBuff(0, &m_VoiceParamBuffer);
    m_VoiceParamBuffer.clear();
    for (int part = 0; part < InstrumentFacts::kParts; ++part) {
        // The read of a part's program copies its stored voice again while the request is set.
        m_pMultiPrmCtrl->SetTriggerResendRequest(true);
        const Address address{InstrumentFacts::kPartBlock, unsigned(part), InstrumentFacts::kPartPrgNo};
        uint8_t* data = nullptr;
        uint8_t size = 0;
        // The read's data and result are discarded: it runs only for its effect, once for each
        // part, with the request set again each time.
        m_pMultiPrmCtrl->GetData(0, address.bytes, data, size);
    }
}

void CSynthMemory::deleteVoiceParameterData()
{
    m_VoiceParamBuffer.clear();
}

// ---- Control surface ----------------------------------------------------------------------------

void CSynthMemory::connectRemoteNotifier(QObject* receiver, const char* slot)
{
    // Only in remote-control mode does the multi map offer a manager to connect to.
    if (!m_pMultiPrmCtrl || !m_pMultiPrmCtrl->IsRemoteCtrlMode() || !receiver || !slot)
        return;
    // Direct: the receiver re-posts the request itself when it arrives off the GUI thread, so no
    // window opens while the manager holds its lock.
    if (!QObject::connect(m_pMultiPrmCtrl->GetRemoteCtrlMng(), SIGNAL(openGuiWindow(int,int,int)), receiver, slot,
                          Qt::DirectConnection))
        qWarning("CSynthMemory: openGuiWindow could not be connected");
}

int CSynthMemory::parseRemoteControl(const void* data, int length, bool, uint8_t** touched)
{
    if (!m_pMultiPrmCtrl || !m_pMultiPrmCtrl->IsRemoteCtrlMode())
        return 0;
    // A message shorter than three bytes is padded with zeros and a longer one is cut to three;
    // for example, {0xB0, 7} is passed as 0xB0, 7, 0.
    uint8_t message[3] = {0, 0, 0};
    if (data && length > 0)
        std::memcpy(message, data, size_t(std::min(length, 3)));
    return m_pMultiPrmCtrl->GetRemoteCtrlMng()->SetReceiveMsg(message[0], message[1], message[2], true, touched);
}

// ---- Operations nothing in the system calls -----------------------------------------------------

void CSynthMemory::SetMidiCh(int channel)
{
    // Both maps get the same channel, cut to a byte.
    if (m_pMultiPrmCtrl)
        m_pMultiPrmCtrl->SetMidiCh(uint8_t(channel));
    if (m_pVoicePrmCtrl)
        m_pVoicePrmCtrl->SetMidiCh(uint8_t(channel));
}

bool CSynthMemory::GetElementDirty(unsigned element, unsigned mask)
{
    if (!m_pMultiPrmCtrl)
        return false;
    // Only the low eight bits of the mask are tested against the block's dirty flag.
    return (m_pMultiPrmCtrl->GetBlkDirtyFlag(int(element)) & int(mask & 0xFF)) != 0;
}

int CSynthMemory::GetBlkNumber(unsigned element, unsigned channel, unsigned parameter)
{
    if (!m_pMultiPrmCtrl)
        return 0;
    const Address address{element, channel, parameter};
    return m_pMultiPrmCtrl->GetBlkNumber(address.bytes);
}

int CSynthMemory::GetPrmChngSize(unsigned element, unsigned channel, unsigned parameter)
{
    if (!m_pMultiPrmCtrl)
        return 0;
    const Address address{element, channel, parameter};
    return m_pMultiPrmCtrl->GetPrmChngSize(0, address.bytes);
}

int CSynthMemory::FormPrmChngBuffer(unsigned element, unsigned channel, unsigned parameter, uint8_t* buffer)
{
    if (!m_pMultiPrmCtrl || !buffer)
        return 0;
    const Address address{element, channel, parameter};
    uint8_t* value = nullptr;
    uint8_t size = 0;
    if (!m_pMultiPrmCtrl->GetData(0, address.bytes, value, size) || !value)
        return 0;
    // The stored MIDI-form value and its size go to the map, which builds the parameter change
    // into `buffer`; the answer is the map's.
    return m_pMultiPrmCtrl->FormPrmChngBuffer(0, address.bytes, value, size, buffer);
}
