// The memory map's part status, trigger copies and changed-address queue: the state the
// instrument does not keep as plain parameters, and the path by which indirect changes reach the
// memory-API object's observers.

#include "CPrmCtrl.h"
#include "InstrumentFacts.h"

#include "CCopyPrmInfo.h"
#include "CMidiCtrl.h"

#include <IMemAPI.h>
#include <MemAPITask.h>

#include <QByteArray>
#include <QList>
#include <QMutexLocker>

#include <algorithm>
#include <cstring>

namespace {

// The virtual addresses, the insertion slots (MIDI type 0) and the part switches (MIDI type 0).
using namespace InstrumentFacts;

// Only parts 0 to 15, 96 and 97 can hold an insertion slot. IsInsertStatus answers 0 for any other
// part, and SetInsertStatus accepts only these or kEmptyInsertSlot.
bool takesInsertion(int part)
{
    return (part >= 0 && part <= 15) || part == 96 || part == 97;
}

uint32_t queueKey(const CPrmCtrl::EditorAddressChange& change)
{
    // Type goes above bit 20, parameter into bits 8 to 19 and part into the low byte;
    // GetEditorAddressChange splits the key with the same widths. Example: type 0x30, parameter 5,
    // part 2 gives 0x03000502. Equal triples give equal keys, so repeated changes collapse into
    // one pending entry.
    return (uint32_t(change.type) << 20) | (uint32_t(change.parameter) << 8) | (uint32_t(change.part) & 0xFFu);
}

// The address of part switch n of the part; false when the part or n cannot be addressed.
bool partSwitchAddress(int part, int n, uint8_t* address)
{
    // Every eight switches share one byte, and switch n sits in bit n % 8 of it. Example: n = 11
    // lands in low byte kPartSwitchFirst + 1, bit 3.
    if (part < 0 || part > 0xFF || n < 0 || kPartSwitchFirst + n / 8 > 0xFF)
        return false;
    address[0] = kPartBlock;
    address[1] = uint8_t(part);
    address[2] = uint8_t(kPartSwitchFirst + n / 8);
    return true;
}

CPrmCtrl::EditorAddressChange changeOf(int32_t type, int32_t part, int32_t parameter)
{
    CPrmCtrl::EditorAddressChange change;
    change.type = type;
    change.part = part;
    change.parameter = parameter;
    return change;
}

// The queue entry of a parameter named by its address bytes (high, mid, low).
CPrmCtrl::EditorAddressChange changeOf(const QByteArray& address)
{
    // A short address reads its missing bytes as 0. The high byte becomes the type, the mid byte
    // the part and the low byte the parameter.
    const auto byteAt = [&address](int i) { return i < address.size() ? int32_t(uint8_t(address.at(i))) : 0; };
    return changeOf(byteAt(0), byteAt(1), byteAt(2));
}

const uint8_t* bytesOf(const QByteArray& address)
{
    // The pointer is only valid while the array lives and is not resized.
    return reinterpret_cast<const uint8_t*>(address.constData());
}

} // namespace

// ---- Part status ------------------------------------------------------------------------------

void CPrmCtrl::SetMuteStatus(int part, bool mute, bool send)
{
    // Queued before the change: the worker reads the value afresh, and the writer holds the
    // memory-API lock until the change is made.
    EditorAddressChanged(changeOf(kPartStatusElement, part, kStatusMute));
    // In solo mode no volume is sent, because the solo state rather than mute decides which parts
    // sound (see SendVolumeParam). The volume goes out only when the block reports the mute change
    // and the caller asked to send.
    if (m_EditorBlk.SetMuteStatus(part, mute) && !m_EditorBlk.IsSoloMode() && send)
        m_EditorBlk.SendVolumeParam(part, mute);
    // The remote control manager mirrors the status whether or not a volume was sent.
    if (IsRemoteCtrlMode())
        m_RemoteCtrlMng.SetMuteStatus(part, mute);
}

void CPrmCtrl::SetSoloStatus(int part, bool solo, bool send)
{
    // Read before the change, so that the first solo can be told apart from further ones. A true
    // second argument to SendVolumeParam silences the part, matching SetMuteStatus.
    const bool wasSoloMode = m_EditorBlk.IsSoloMode();
    if (m_EditorBlk.SetSoloStatus(part, solo) && send) {
        const int parts = m_EditorBlk.GetVolumeNum();
        if (solo && !wasSoloMode) {
            // The first solo: only the soloed part keeps sounding.
            for (int i = 0; i < parts; ++i)
                m_EditorBlk.SendVolumeParam(i, !m_EditorBlk.IsSoloStatus(i));
        } else if (solo) {
            // Another part joins the solo: the others are already set, so only this one is made to
            // sound.
            m_EditorBlk.SendVolumeParam(part, false);
        } else if (m_EditorBlk.IsSoloMode()) {
            // One solo is dropped while others remain: only this part goes silent.
            m_EditorBlk.SendVolumeParam(part, true);
        } else {
            // The last solo is gone: the mute state takes over again.
            for (int i = 0; i < parts; ++i)
                m_EditorBlk.SendVolumeParam(i, m_EditorBlk.IsMuteStatus(i));
        }
    }
    if (IsRemoteCtrlMode())
        m_RemoteCtrlMng.SetSoloStatus(part, solo);
    // Unlike mute, the solo change is queued after it is made.
    EditorAddressChanged(changeOf(kPartStatusElement, part, kStatusSolo));
}

void CPrmCtrl::SetInsertStatus(int part, bool on)
{
    // Insertion goes by value in the slot parameters. Switching on writes the part number into the
    // first slot holding kEmptyInsertSlot. Switching off writes kEmptyInsertSlot into the slot
    // holding the part. Example: slots [5, empty, ...] and part 3 on give [5, 3, ...].
    if (!takesInsertion(part) && part != kEmptyInsertSlot)
        return;

    uint8_t slot[3] = {kInsertSlotHigh, 0x00, kInsertSlotFirst};
    uint8_t* data = nullptr;
    uint8_t size = 0;
    uint8_t target = uint8_t(part);
    uint8_t value = kEmptyInsertSlot;
    if (on) {
        // A part that already sits in a slot is left alone and nothing is queued. The scan stops
        // at the first unreadable slot.
        for (uint8_t low = kInsertSlotFirst; low <= kInsertSlotLast; ++low) {
            slot[2] = low;
            if (!m_EditorBlk.GetData(0, slot, data, size) || size < 1)
                break;
            if (data[0] == part)
                return;
        }
        // From here the second loop looks for an empty slot instead of the part.
        target = kEmptyInsertSlot;
        value = uint8_t(part);
    }

    // When no slot matches (all full when switching on, or the part is absent when switching off),
    // nothing is written or queued.
    for (uint8_t low = kInsertSlotFirst; low <= kInsertSlotLast; ++low) {
        slot[2] = low;
        if (!m_EditorBlk.GetData(0, slot, data, size) || size < 1)
            return;
        if (data[0] != target)
            continue;
        PRMINFO info;
        if (!m_EditorBlk.GetPrmInfo(0, slot, info) || info.size < 1)
            return;
        // The slot parameter is one byte wide; the buffer spans its full size all the same.
        QByteArray bytes(info.size, '\0');
        bytes[0] = char(value);
        bool linked = false;
        // The write goes out as MIDI with linking on. A failed ResetLink on a linked write returns
        // before the change is queued.
        const int written = SetData(0, slot, bytesOf(bytes), linked, LINK_ON, MIDI_ON, false, 255);
        if (written && linked && !m_EditorBlk.ResetLink(0, slot, bytesOf(bytes), info.size, info.link))
            return;
        EditorAddressChanged(changeOf(kPartStatusElement, part, kStatusInsert));
        return;
    }
}

// Returns 1 when any slot holds the part. Reading stops at the first unreadable slot, answering 0.
int CPrmCtrl::IsInsertStatus(int part) const
{
    if (!takesInsertion(part))
        return 0;
    uint8_t slot[3] = {kInsertSlotHigh, 0x00, kInsertSlotFirst};
    for (uint8_t low = kInsertSlotFirst; low <= kInsertSlotLast; ++low) {
        slot[2] = low;
        uint8_t* data = nullptr;
        uint8_t size = 0;
        if (!m_EditorBlk.GetData(0, slot, data, size) || size < 1)
            return 0;
        if (data[0] == part)
            return 1;
    }
    return 0;
}

// Read, modify, write of one bit. The MIDI form is converted to data and combined into a number,
// bit n % 8 is set or cleared, and the number is converted back to MIDI and written with link and
// MIDI on. Example: n = 10 touches mask 0x04 of byte kPartSwitchFirst + 1.
void CPrmCtrl::SetPartSwitchStatus(int part, int n, bool on)
{
    uint8_t address[3];
    if (!partSwitchAddress(part, n, address))
        return;
    uint8_t* midi = nullptr;
    uint8_t size = 0;
    if (!GetData(0, address, midi, size) || size < 1)
        return;
    QByteArray bytes(size, '\0');
    uint8_t* data = reinterpret_cast<uint8_t*>(bytes.data());
    if (!MidiToData(0, address, midi, data))
        return;

    uint32_t value = bigEndian(data, size);
    const uint32_t bit = 1u << (n % 8);
    value = on ? (value | bit) : (value & ~bit);

    PRMINFO info;
    if (!m_EditorBlk.GetPrmInfo(0, address, info) || info.size < 1)
        return;
    QByteArray dataOut(info.size, '\0');
    // The last byte takes the lowest eight bits. Bytes beyond the fourth get 0, because a shift of
    // 32 or more on a 32-bit value is undefined.
    for (int i = info.size - 1, shift = 0; i >= 0; --i, shift += 8)
        dataOut[i] = char(shift < 32 ? (value >> shift) & 0xFF : 0);
    QByteArray midiOut(info.size, '\0');
    if (!DataToMidi(0, address, bytesOf(dataOut), reinterpret_cast<uint8_t*>(midiOut.data())))
        return;
    bool linked = false;
    const int written = SetData(0, address, bytesOf(midiOut), linked, LINK_ON, MIDI_ON, false, 255);
    if (written && linked && !m_EditorBlk.ResetLink(0, address, bytesOf(midiOut), info.size, info.link))
        return;
    // Queued only when every step succeeded, so a failed write leaves no queue entry.
    EditorAddressChanged(changeOf(kPartSwitchElement, part, n));
}

int CPrmCtrl::IsPartSwitchStatus(int part, int n)
{
    uint8_t address[3];
    if (!partSwitchAddress(part, n, address))
        return 0;
    uint8_t* midi = nullptr;
    uint8_t size = 0;
    if (!GetData(0, address, midi, size) || size < 1)
        return 0;
    QByteArray bytes(size, '\0');
    uint8_t* data = reinterpret_cast<uint8_t*>(bytes.data());
    if (!MidiToData(0, address, midi, data))
        return 0;
    // Any failure answers 0, so an unreadable switch reads the same as off.
    return int((bigEndian(data, size) >> (n % 8)) & 1u);
}

void CPrmCtrl::ResetSoloMuteMode()
{
    // Both modes are read before clearing, because afterwards they can no longer tell whether
    // volumes were overridden.
    const bool wasSoloMode = m_EditorBlk.IsSoloMode();
    const bool wasMuteMode = m_EditorBlk.IsMuteMode();
    // Clears every part without sending volumes; one pass of SendVolumeParam below follows
    // instead.
    ResetSoloStatus(false);
    ResetMuteStatus(false);
    if (IsRemoteCtrlMode()) {
        for (int i = 0; i < m_EditorBlk.GetVolumeNum(); ++i) {
            m_RemoteCtrlMng.SetMuteStatus(i, false);
            m_RemoteCtrlMng.SetSoloStatus(i, false);
        }
    }
    if (wasSoloMode || wasMuteMode)
        SendVolumeParam();
}

void CPrmCtrl::SendVolumeParam()
{
    const bool soloMode = m_EditorBlk.IsSoloMode();
    for (int i = 0; i < m_EditorBlk.GetVolumeNum(); ++i) {
        // A soloed part always sounds; otherwise a part sounds only when unmuted and no solo is
        // active. Example: in solo mode a soloed muted part sounds, while an unmuted unsoloed part
        // stays silent.
        const bool sounds = m_EditorBlk.IsSoloStatus(i) || (!m_EditorBlk.IsMuteStatus(i) && !soloMode);
        m_EditorBlk.SendVolumeParam(i, !sounds);
    }
}

void CPrmCtrl::ResetSoloStatus(bool on)
{
    // Only the stored flags change: no volume is sent, nothing is queued and the remote manager is
    // not told.
    for (int i = 0; i < m_EditorBlk.GetVolumeNum(); ++i)
        m_EditorBlk.SetSoloStatus(i, on);
}

void CPrmCtrl::ResetMuteStatus(bool on)
{
    for (int i = 0; i < m_EditorBlk.GetVolumeNum(); ++i)
        m_EditorBlk.SetMuteStatus(i, on);
}

// ---- Trigger copies ---------------------------------------------------------------------------

namespace {

// A part's bank select bytes as the trigger copies read them: the low byte of the first `size`
// bytes of each parameter, never reaching past the parameter's own value.
struct BankSelect {
    const uint8_t* msbAddress = nullptr;
    const uint8_t* lsbAddress = nullptr;
    uint8_t* msbData = nullptr;
    uint8_t* lsbData = nullptr;
    uint8_t msbSize = 0;
    uint8_t lsbSize = 0;
    uint8_t msb = 0;
    uint8_t lsb = 0;
};

bool readBankSelect(const CCopyPrmInfo& table, const CEditorBlk& blocks, int16_t type, int part, int size,
                    BankSelect& out)
{
    out.msbAddress = table.GetBankMSB(part);
    out.lsbAddress = table.GetBankLSB(part);
    // Both addresses must exist and be readable, or the whole read fails. The data pointers refer
    // to the block's own stored bytes, which CheckTriggerAddres2 later writes in place.
    if (!out.msbAddress || !out.lsbAddress || !blocks.GetData(type, out.msbAddress, out.msbData, out.msbSize)
        || !blocks.GetData(type, out.lsbAddress, out.lsbData, out.lsbSize))
        return false;
    out.msb = uint8_t(bigEndian(out.msbData, std::min(size, int(out.msbSize))) & 0xFF);
    out.lsb = uint8_t(bigEndian(out.lsbData, std::min(size, int(out.lsbSize))) & 0xFF);
    return true;
}

bool isListedBank(const CCopyPrmInfo& table, uint8_t msb, uint8_t lsb)
{
    // Linear search of the bank table; null entries are skipped.
    for (int n = 0; n < table.GetBankNum(); ++n) {
        const BANK_INFO* bank = table.GetBankInfo(n);
        if (bank && bank->msb == msb && bank->lsb == lsb)
            return true;
    }
    return false;
}

} // namespace

int CPrmCtrl::CheckTriggerAddres(int16_t type, const uint8_t* address, int length, int size, const uint8_t* data,
                                 bool flag)
{
    // A negative part means the address is no trigger.
    const int part = m_CopyPrmInfo.CheckTriggerAddres(type, address, length);
    if (part < 0)
        return 0;
    BankSelect bank;
    if (!readBankSelect(m_CopyPrmInfo, m_EditorBlk, type, part, size, bank))
        return 0;
    // The trigger's value is the program, and its low byte selects the voice. The bank pair
    // chooses both the category and the copy list; an unknown bank copies nothing and returns 0.
    const uint32_t program = bigEndian(data, size);
    const int32_t category = m_CopyPrmInfo.GetCategoryNo(bank.msb, bank.lsb);
    if (category < 0)
        return 0;
    const int list = m_CopyPrmInfo.GetCopyParamInfoIndex(bank.msb, bank.lsb);
    if (list < 0)
        return 0;

    QList<PRM_ADDRESS> sources;
    QList<PRM_ADDRESS> destinations;
    m_CopyPrmInfo.GetPrmCopyAddress(list, part, length, &sources, &destinations);
    // Pairs beyond the shorter list are ignored.
    for (int i = 0; i < sources.size() && i < destinations.size(); ++i)
        ParamCopy(category, int(program & 0xFF), &sources.at(i), &destinations.at(i), flag);

    // A resend request lasts for one trigger pass only and is cleared once all copies have run.
    m_TriggerResendRequest = 0;
    return 1;
}

int CPrmCtrl::ParamCopy(int category, int voice, const PRM_ADDRESS* source, const PRM_ADDRESS* destination,
                        bool flag)
{
    // Always answers 1, whether or not anything was copied.
    if (!m_pVoicePrmCtrl || !source || !destination)
        return 1;
    // The destination is queued before it changes, in resend mode too.
    EditorAddressChanged(changeOf(destination->address));
    const uint8_t* target = bytesOf(destination->address);

    if (m_TriggerResendRequest) {
        // The instrument lost the part's values: send what the part holds instead of copying.
        uint8_t* current = nullptr;
        uint8_t size = 0;
        if (m_EditorBlk.GetData(destination->midiType, target, current, size))
            CMidiCtrl(this, 0).ParamChange(destination->midiType, target, current, size, -1);
        return 1;
    }

    uint8_t* stored = nullptr;
    uint8_t storedSize = 0;
    int16_t stride = 0;
    // The stored voice value is looked up by category, voice and the source address.
    if (!m_pVoicePrmCtrl->GetVceMem()->GetData(int16_t(category), int16_t(voice), bytesOf(source->address), stored,
                                               storedSize, stride))
        return 1;
    const int targetSize = m_EditorBlk.GetParamSize(destination->midiType, target);
    if (targetSize < 1)
        return 1;
    // The write takes the destination's size; a shorter stored value is not read past its end.
    QByteArray value(targetSize, '\0');
    // Example: a stored size of 1 and a target size of 2 copy one byte and leave the second at 0.
    std::memcpy(value.data(), stored, size_t(std::min(targetSize, int(storedSize))));
    bool linked = false;
    // No MIDI: the instrument copies the voice itself when it receives the program change.
    SetData(destination->midiType, target, bytesOf(value), linked, LINK_OFF, MIDI_OFF, flag, 0);
    return 1;
}

int CPrmCtrl::CopyParamSet()
{
    // Returns 0 at the first unreadable trigger, even when earlier triggers were already reset;
    // otherwise returns 1 if any trigger's bank was replaced.
    const int16_t type = int16_t(m_CopyPrmInfo.GetTriggerMidiType());
    const int length = m_MidiFormat.GetAdrLen(type);
    int result = 0;
    for (int i = 0; i < m_CopyPrmInfo.GetTriggerNum(); ++i) {
        const uint8_t* address = m_CopyPrmInfo.GetTriggerAddress(i);
        uint8_t* data = nullptr;
        uint8_t size = 0;
        if (!address || !GetData(type, address, data, size))
            return 0;
        if (CheckTriggerAddres2(type, address, length, size, data, false))
            result = 1;
    }
    return result;
}

int CPrmCtrl::CheckTriggerAddres2(int16_t type, const uint8_t* address, int length, int size, const uint8_t*,
                                  bool)
{
    // Acts only when the part's bank is missing from the table. It falls back to the first listed
    // bank with program 0, then copies that voice's parameters. The data and flag arguments are
    // unused.
    const int part = m_CopyPrmInfo.CheckTriggerAddres(type, address, length);
    if (part < 0)
        return 0;
    BankSelect bank;
    if (!readBankSelect(m_CopyPrmInfo, m_EditorBlk, type, part, size, bank))
        return 0;
    if (isListedBank(m_CopyPrmInfo, bank.msb, bank.lsb))
        return 0;
    // Without a listed bank there is no first bank to fall back to.
    const BANK_INFO* first = m_CopyPrmInfo.GetBankInfo(0);
    if (!first)
        return 0;
    uint8_t* program = nullptr;
    uint8_t programSize = 0;
    if (!m_EditorBlk.GetData(type, address, program, programSize) || programSize < 1 || bank.msbSize < 1
        || bank.lsbSize < 1)
        return 0;

    // Only the first byte of each value is overwritten, in place through the pointers from
    // GetData; nothing goes through SetData or the queue.
    bank.msbData[0] = first->msb;
    bank.lsbData[0] = first->lsb;
    program[0] = 0;
    // Bank select MSB and LSB go before the program change, since MIDI applies a bank select at
    // the next program change.
    CMidiCtrl(this, 0).ParamChange(type, bank.msbAddress, bank.msbData, std::min(size, int(bank.msbSize)), -1);
    CMidiCtrl(this, 0).ParamChange(type, bank.lsbAddress, bank.lsbData, std::min(size, int(bank.lsbSize)), -1);
    CMidiCtrl(this, 0).ParamChange(type, address, program, std::min(size, int(programSize)), -1);
    // Runs the copies for the new bank and program that were just stored.
    CheckTriggerAddres(type, address, length, std::min(size, int(programSize)), program, false);
    return 1;
}

// ---- Changed-address queue --------------------------------------------------------------------

void CPrmCtrl::EditorAddressChanged(const EditorAddressChange& change)
{
    const uint32_t key = queueKey(change);
    bool newlyPending = false;
    {
        QMutexLocker locker(&m_EditorAddressMutex);
        // An entry already pending (1) is neither counted again nor woken again.
        // GetEditorAddressChange sets a taken entry back to 0 rather than removing it.
        int32_t& state = m_EditorAddressQueue[key];
        if (state == 0) {
            state = 1;
            // The pending count is the reader's only loop condition, so it must match the number
            // of entries at 1.
            ++m_EditorAddressPending;
            newlyPending = true;
        }
    }
    // The task is fetched and woken only after the queue is released: fetching takes the
    // memory-API object's lock, and a writer that arrives without that lock must not hold the
    // queue while it waits for it. The address is already pending, so the woken worker finds it.
    if (!newlyPending || !m_pMemAPI)
        return;
    if (MemAPITask* task = m_pMemAPI->MAPI_memApiTaskObject(nullptr))
        task->alert();
}

int CPrmCtrl::GetEditorAddressChange(int& type, int& part, int& parameter)
{
    // Round robin: the search resumes after the entry returned last, so frequently changed low
    // keys do not starve later ones. Returns 0 when nothing is pending.
    QMutexLocker locker(&m_EditorAddressMutex);
    if (m_EditorAddressPos == m_EditorAddressQueue.end())
        m_EditorAddressPos = m_EditorAddressQueue.begin();
    while (m_EditorAddressPending != 0) {
        if (m_EditorAddressQueue.empty())
            return 0;
        if (m_EditorAddressPos == m_EditorAddressQueue.end())
            m_EditorAddressPos = m_EditorAddressQueue.begin();
        const auto entry = m_EditorAddressPos++;
        // Entries already taken stay in the queue at 0 and are stepped over.
        if (entry->second == 0)
            continue;
        entry->second = 0;
        --m_EditorAddressPending;
        // The inverse of queueKey. Example: key 0x03000502 gives type 0x30, parameter 5, part 2.
        type = int(entry->first >> 20);
        parameter = int((entry->first >> 8) & 0xFFF);
        part = int(entry->first & 0xFF);
        return 1;
    }
    return 0;
}
