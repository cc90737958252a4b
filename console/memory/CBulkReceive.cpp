#include "CBulk.h"

#include "BulkBytes.h"
#include "CEditorBlk.h"
#include "CMidiCtrl.h"
#include "CMidiFormat.h"
#include "CPrmCtrl.h"
#include "CVceMem.h"
#include "InstrumentFacts.h"

#include <QElapsedTimer>
#include <QMutexLocker>

#include <algorithm>
#include <cstring>

using BulkBytes::addressCopy;
using BulkBytes::byteAt;
using BulkBytes::kAddressRoom;

namespace {

// The three kinds of edit buffer the probe asks for; a kind's position is its template number.
constexpr uint8_t kEditBuffAddress[3][3] = {{0x0E, 0x0F, 0x00}, {0x0E, 0x1F, 0x00}, {0x0E, 0x2F, 0x00}};
// Data messages between the header and the footer of a multi dump.
constexpr int32_t kMultiDataSets = 22;
constexpr qint64 kProgressInterval = 500;
// Header numbers above this one announce a voice that the instrument also holds in its edit buffer.
constexpr int16_t kLastStoredHeader = 10;
// Positions are counted in signed 16 bits: an end further on is never found.
constexpr int kMaxEndSearch = 32767;
// The instrument's identity in its reply: manufacturer, family (2), model (2), version (4).
constexpr uint8_t kIdentity[9] = {0x7D, 0x15, 0x00, 0x21, 0x00, 0x01, 0x00, 0x00, 0x00};

// The position of the first F7, or -1.
int endOf(const uint8_t* message, int length)
{
    const int limit = std::min(length, kMaxEndSearch);
    for (int i = 0; i < limit; ++i) {
        if (message[i] == 0xF7)
            return i;
    }
    return -1;
}

} // namespace

// ---- Requests ---------------------------------------------------------------------------------

void CBulk::SetBulkReqReady(bool ready)
{
    m_ReadyFlag = ready ? 1 : 0;
    if (ready)
        return;
    m_RxState = 0;
    m_Duplicate = 0;
    m_ErrorFlag = 0;
    m_ErrChecksum = 0;
    m_LastHeaderNo = -1;
    m_LastVoiceNo = -1;
}

void CBulk::ClearRxStatusAll()
{
    m_ReadyFlag = 1;
    m_ErrorFlag = 0;
    m_ErrChecksum = 0;
    m_ErrByteCount = 0;
    m_ErrDataSet = 0;
    m_RxState = 0;
    m_Duplicate = 0;
}

void CBulk::startRequest(const BULKREQ& category, int32_t state, int32_t expected)
{
    ClearRxStatusAll();
    m_StopFlag = 0;
    m_RunName = category.name;
    m_RunEntries = category.entries;
    m_RunCount = int16_t(m_RunEntries.size());
    m_State = state;
    m_ReqSent = 0;
    m_EntryIndex = 0;
    m_ByteStep = 0;
    m_CurValue = -1;
    m_ReqExpected = expected;
    m_NextReq = 1;
}

int CBulk::BulkReq(int row)
{
    if (row < 0 || row >= m_ReqCategories.size())
        return 0;
    startRequest(m_ReqCategories.at(row), 2, GetBulkReqTotalNum(int16_t(row)));
    m_RxHeaderNo = -1;
    m_RxVoiceNo = -1;
    m_LastHeaderNo = -1;
    m_LastVoiceNo = -1;
    ContinueRequest();
    return 1;
}

int CBulk::MultiReq()
{
    if (m_ReqCategories.isEmpty())
        return 0;
    startRequest(m_ReqCategories.at(0), 3, GetBulkReqTotalNum(0));
    m_RxHeaderNo = -1;
    m_RxVoiceNo = -1;
    m_LastHeaderNo = -1;
    m_LastVoiceNo = -1;
    ContinueRequest();
    return 1;
}

// The accepted and last completed numbers carry over from the request before.
int CBulk::PresetBulkReq(int row)
{
    if (row < 0 || row >= m_PresetReqCategories.size())
        return 0;
    startRequest(m_PresetReqCategories.at(row), 4, GetPresetVoiceBulkReqTotalNum(int16_t(row)));
    ContinueRequest();
    return 1;
}

void CBulk::PirelEditBuffBulkReq()
{
    ClearRxStatusAll();
    m_StopFlag = 0;
    m_RunCount = 0;
    m_State = 5;
    m_NextReq = 0;
    m_EditBuffTemplate = -1;
    m_Framed = 1;
    m_EntryIndex = 1;
    m_ReqSent = 1;
    m_ReqExpected = 1;
    // The instrument answers only for the kind its edit buffer holds, so all three are asked at
    // once; the replies are told apart by their header address, not by the requested one.
    const MIDI_FRMT request = m_pMidiFormat ? m_pMidiFormat->GetMidiFrmtInfo(
                                                  m_pMidiFormat->GetMidiTypeInfo(0).format[MIDI_TYPE::BulkRequest])
                                            : MIDI_FRMT();
    for (const auto& kind : kEditBuffAddress) {
        const std::unique_ptr<uint8_t[]> address = addressCopy(kind, 3, std::max<int>(kAddressRoom, request.addressLength));
        if (address)
            CMidiCtrl(m_pPrmCtrl, 0).BulkRequest(0, address.get(), nullptr, 0);
    }
}

void CBulk::sendRequest(int16_t type, const uint8_t* address, int length)
{
    ++m_ReqSent;
    m_ReqMidiType = type;
    m_ReqAdrsLen = int16_t(length);
    std::memset(m_ReqAdrs, 0, sizeof m_ReqAdrs);
    std::memcpy(m_ReqAdrs, address, size_t(length));
    if (!m_pMidiFormat)
        return;
    const MIDI_FRMT request =
        m_pMidiFormat->GetMidiFrmtInfo(m_pMidiFormat->GetMidiTypeInfo(type).format[MIDI_TYPE::BulkRequest]);
    // The request template may take more address bytes than the entry gives.
    const std::unique_ptr<uint8_t[]> padded = addressCopy(address, length, request.addressLength);
    if (padded)
        CMidiCtrl(m_pPrmCtrl, 0).BulkRequest(type, padded.get(), nullptr, 0);
}

void CBulk::SetProgressClock(std::function<qint64()> now)
{
    if (!now) {
        auto clock = std::make_shared<QElapsedTimer>();
        clock->start();
        now = [clock] { return clock->elapsed(); };
    }
    m_ProgressClock = std::move(now);
    m_ProgressMark = m_ProgressClock();
}

int32_t CBulk::progressPercent() const
{
    if (m_ReqExpected <= 0)
        return 0;
    const int64_t percent = int64_t(m_ReqSent) * 100 / m_ReqExpected;
    return int32_t(std::clamp<int64_t>(percent, 0, 99));
}

bool CBulk::requestEntries()
{
    while (m_EntryIndex < m_RunCount && m_EntryIndex < m_RunEntries.size()) {
        const qint64 now = m_ProgressClock();
        if (now - m_ProgressMark > kProgressInterval) {
            emit bulkRcvProgressChanged(progressPercent());
            m_ProgressMark = now;
        }
        // Each request waits for its reply.
        if (!m_NextReq)
            return false;
        m_NextReq = 0;

        const BULKREQADRS entry = m_RunEntries.at(m_EntryIndex);
        const int n = std::min(adrLen(entry.midiType), kAddressRoom);
        uint8_t address[kAddressRoom] = {};
        bool single = true;
        for (int k = 0; k < n; ++k) {
            address[k] = byteAt(entry.start, k);
            single = single && byteAt(entry.low, k) == byteAt(entry.high, k);
        }
        m_Framed = entry.framed;

        bool sent = false;
        if (single) {
            for (int k = 0; k < n; ++k)
                address[k] |= byteAt(entry.low, k);
            sendRequest(entry.midiType, address, n);
            sent = true;
            m_CurValue = -1;
            ++m_EntryIndex;
            m_ByteStep = 0;
        } else {
            // The last address byte runs first; each byte runs with the others at their start.
            const int k = n - 1 - m_ByteStep;
            if (k < 0) {
                ++m_ByteStep;
                m_CurValue = -1;
                m_NextReq = 1;
            } else {
                const int low = byteAt(entry.low, k);
                const int high = byteAt(entry.high, k);
                if (m_CurValue == -1)
                    m_CurValue = low;
                if (low != high) {
                    address[k] = uint8_t(m_CurValue);
                    sendRequest(entry.midiType, address, n);
                    sent = true;
                }
                ++m_CurValue;
                if (m_CurValue > high) {
                    m_CurValue = -1;
                    m_NextReq = 1;
                    ++m_ByteStep;
                }
            }
            if (m_ByteStep > n) {
                m_ByteStep = 0;
                m_CurValue = -1;
                ++m_EntryIndex;
                m_NextReq = 1;
            }
        }
        // A request that went out ends the step even when the next one may follow: going on at
        // once would send the next range (or finish) before the instrument answered this one.
        if (sent)
            return false;
    }
    return true;
}

void CBulk::finishRequest()
{
    if (m_pPrmCtrl) {
        if (m_State == 3) {
            // The multi arrived as voice 0 of category 0: make it the editor's state.
            m_pPrmCtrl->CopyToEditBuff(0, 0, false);
            m_pPrmCtrl->CopyParamSet();
            m_pPrmCtrl->ResetLink();
            m_pPrmCtrl->GetRemoteCtrlMng()->Refresh(InstrumentFacts::kRefreshAll);
            m_pPrmCtrl->ResetSoloMuteMode();
        } else if (m_State == 4) {
            m_pPrmCtrl->StorePresetVoice();
        }
    }
    m_EntryIndex = 0;
    m_State = 6;
    SetBulkReqReady(false);
    emit bulkRcvProgressChanged(100);
}

void CBulk::ContinueRequest()
{
    if (m_State < 2 || m_State > 5)
        return;
    // One report per step; the error flag stays set, so that every later message is ignored.
    if (m_ErrChecksum) {
        m_ErrChecksum = 0;
        emit bulkRcvErrorOccurred(1);
        return;
    }
    if (m_ErrByteCount) {
        m_ErrByteCount = 0;
        emit bulkRcvErrorOccurred(2);
        return;
    }
    if (m_ErrDataSet) {
        m_ErrDataSet = 0;
        emit bulkRcvErrorOccurred(3);
        return;
    }
    if (!requestEntries())
        return;
    // A framed reply is complete only with its footer.
    if (m_Framed && m_RxState != 2)
        return;
    finishRequest();
}

void CBulk::StopRequests()
{
    {
        QMutexLocker lock(&m_QueueMutex);
        m_State = 6;
        FlushSendRequestList();
        m_MultipleBulk = 0;
        m_SegmentedSend = false;
    }
    disconnect();
}

// ---- Receiving --------------------------------------------------------------------------------

MIDI_FRMT CBulk::dumpFormat() const
{
    if (!m_pMidiFormat)
        return MIDI_FRMT();
    return m_pMidiFormat->GetMidiFrmtInfo(m_pMidiFormat->GetMidiTypeInfo(m_ReqMidiType).format[MIDI_TYPE::BulkDump]);
}

int CBulk::MidiRecieve(const uint8_t* message, int length)
{
    if (m_ErrorFlag)
        return 1;
    if (!message || length <= 0 || !TestBasicForm(message, length))
        return 0;
    bool changed = false;
    RxBulk(message, length, changed);
    ContinueRequest();
    return 1;
}

bool CBulk::TestBasicForm(const uint8_t* message, int length) const
{
    const MIDI_FRMT format = dumpFormat();
    const int size = int(std::min<qsizetype>(format.length, format.bytes.size()));
    if (size <= 0 || length < size)
        return false;
    const uint8_t device = m_pPrmCtrl ? m_pPrmCtrl->GetDeviceNo() : 0;
    for (int i = 0; i < size; ++i) {
        const uint8_t received = message[i];
        const uint8_t expected = uint8_t(format.bytes.at(i));
        if (i == format.devicePos) {
            if ((received != device && received != 0x7F) || (received & 0xF0) != expected)
                return false;
        } else if (received != expected) {
            return false;
        }
    }
    return true;
}

// A template without a checksum has nothing to test here; the message must still end.
bool CBulk::TestCheckSum(const uint8_t* message, int length) const
{
    const int end = endOf(message, length);
    if (end < 0)
        return false;
    const MIDI_FRMT format = dumpFormat();
    if (format.checksumStart < 0)
        return true;
    const int c = end - 1;
    if (c - format.checksumStart < 1)
        return false;
    return message[c] == CMidiCtrl::GetCheckSum(message + format.checksumStart, c - format.checksumStart);
}

// The count covers the data and the checksum behind the address; a template without a count
// has nothing to test here.
bool CBulk::TestByteCount(const uint8_t* message, int length) const
{
    const int end = endOf(message, length);
    if (end < 0)
        return false;
    const MIDI_FRMT format = dumpFormat();
    if (format.byteCountPos < 0)
        return true;
    if (format.byteCountPos + 1 >= length)
        return false;
    const int n = end - (format.addressPos + format.addressLength);
    return n - 1 == message[format.byteCountPos] * 256 + message[format.byteCountPos + 1];
}

// The multi always has its number; elsewhere the number is that of the header's category.
bool CBulk::hasDataSetNum(int16_t header) const
{
    if (m_State == 3)
        return true;
    return m_pVceMem && m_pPrmCtrl && header >= 0 && header < m_pVceMem->GetVoiceMemCategorySize();
}

bool CBulk::TestDataSetNum(int16_t header) const
{
    if (m_State == 3)
        return m_DataSetCount == kMultiDataSets;
    if (!hasDataSetNum(header))
        return false;
    const int tpl = m_pVceMem->GetVoiceMemCategoryInfo(header).templateNo;
    return m_DataSetCount == m_pPrmCtrl->GetBlkAdrs()->GetBlkAdrsSize(tpl);
}

namespace {

// The first form the address matches: where a form's low and high bytes differ the address byte
// lies between them, elsewhere it equals the form's own byte. A form whose number position lies
// outside the compared bytes cannot give a voice number and does not match.
bool matchForm(const QList<HEADERCTR>& forms, const uint8_t* address, int length, int16_t& header, int16_t& voice)
{
    for (const HEADERCTR& form : forms) {
        const int compared = int(std::min({qsizetype(length), form.address.size(), form.low.size(), form.high.size()}));
        if (form.numberPos >= compared)
            continue;
        bool match = true;
        for (int j = 0; match && j < compared; ++j) {
            const uint8_t low = byteAt(form.low, j);
            const uint8_t high = byteAt(form.high, j);
            match = low != high ? (address[j] >= low && address[j] <= high) : address[j] == byteAt(form.address, j);
        }
        if (!match)
            continue;
        header = form.headerNo;
        voice = int16_t(address[form.numberPos] - byteAt(form.low, form.numberPos));
        return true;
    }
    return false;
}

} // namespace

bool CBulk::HeaderCtrl(const uint8_t* address, int length, int16_t& header, int16_t& voice) const
{
    return matchForm(m_Headers, address, length, header, voice);
}

bool CBulk::FooterCtrl(const uint8_t* address, int length, int16_t& header, int16_t& voice) const
{
    return matchForm(m_Footers, address, length, header, voice);
}

void CBulk::setError(int32_t& kind)
{
    m_ErrorFlag = 1;
    kind = 1;
}

CBulk::Stored CBulk::storeVoice(int16_t header, int16_t voice, const uint8_t* address, const uint8_t* data,
                                int available, bool& changed)
{
    if (!m_pVceMem)
        return Stored::Refused;
    uint8_t* position = nullptr;
    int16_t stride = 0;
    uint8_t size = 0;
    int voiceSize = 0;
    const uint8_t* start = m_pVceMem->GetVoiceMem(header, voice, &voiceSize);
    if (!start || !m_pVceMem->GetAdrsPos(header, voice, address, position, stride, size) || stride < 0
        || position + stride > start + voiceSize)
        return Stored::Refused;
    if (stride > available)
        return Stored::TooShort;
    return m_pVceMem->SetBulk(header, voice, address, data, changed) ? Stored::Done : Stored::Refused;
}

CBulk::Stored CBulk::storeBlock(const uint8_t* address, const uint8_t* data, int available)
{
    BLK blk;
    if (!m_pPrmCtrl || !m_pEditorBlk || !m_pEditorBlk->GetBlk(m_ReqMidiType, address, blk) || !blk.curImage
        || blk.memSize <= 0)
        return Stored::Refused;
    // The whole image is taken from the message.
    if (blk.memSize > available)
        return Stored::TooShort;
    return m_pPrmCtrl->SetBlkData(m_ReqMidiType, address, data) ? Stored::Done : Stored::Refused;
}

void CBulk::RxBulk(const uint8_t* message, int length, bool& changed)
{
    changed = false;
    if (m_State == 0 || m_State == 1 || m_State == 6 || m_State == kSendDraining)
        return;
    if (!TestCheckSum(message, length)) {
        setError(m_ErrChecksum);
        return;
    }
    if (!TestByteCount(message, length)) {
        setError(m_ErrByteCount);
        return;
    }

    const MIDI_FRMT format = dumpFormat();
    const int addressLength = std::clamp<int>(format.addressLength, 0, kAddressRoom);
    // A zero-padded copy: the lookups may read the address with a longer type's length.
    uint8_t address[kAddressRoom] = {};
    const int present = std::clamp(length - format.addressPos, 0, addressLength);
    if (present > 0)
        std::memcpy(address, message + format.addressPos, size_t(present));
    const int dataPos = format.addressPos + addressLength;
    // The data ends before the checksum byte and the closing F7: a reply cut short by a byte or
    // two must not store its checksum and F7 as data.
    const int trailer = 1 + (format.checksumStart != -1 ? 1 : 0);
    const int available = std::max(0, length - dataPos - trailer);
    const uint8_t* data = available > 0 ? message + dataPos : nullptr;

    if (!m_Framed) {
        const Stored stored = (m_RxHeaderNo == 1 || m_RxVoiceNo == -1)
            ? storeBlock(address, data, available)
            : storeVoice(m_RxHeaderNo, m_RxVoiceNo, address, data, available, changed);
        if (stored == Stored::TooShort) {
            setError(m_ErrByteCount);
            return;
        }
        m_NextReq = 1;
        m_RxState = 3;
        return;
    }

    int16_t header = -1;
    int16_t voice = -1;
    if (HeaderCtrl(address, addressLength, header, voice)) {
        m_Duplicate = (header == m_LastHeaderNo && voice == m_LastVoiceNo) ? 1 : 0;
        m_DataSetCount = 0;
        if (m_State == 5) {
            m_EditBuffTemplate = -1;
            int kind = -1;
            for (int i = 0; i < 3 && kind < 0; ++i) {
                if (std::memcmp(address, kEditBuffAddress[i], 3) == 0)
                    kind = i;
            }
            if (kind >= 0 && !m_Duplicate) {
                m_RxState = 1;
                m_RxHeaderNo = header;
                m_RxVoiceNo = voice;
                m_Duplicate = 0;
                m_EditBuffTemplate = kind;
                m_EditBuffCategory = -1;
                m_EditBuffVoice = -1;
                m_NextReq = 0;
                return;
            }
        } else if (std::memcmp(address, m_ReqAdrs, size_t(std::clamp<int>(m_ReqAdrsLen, 0, kAddressRoom))) == 0
                   && !m_Duplicate) {
            m_RxState = 1;
            m_RxHeaderNo = header;
            m_RxVoiceNo = voice;
            m_NextReq = 0;
            return;
        }
        m_NextReq = 0;
        m_RxState = 0;
        return;
    }

    if (FooterCtrl(address, addressLength, header, voice)) {
        // A footer without a number of data sets to meet cannot end the awaited dump, and it is
        // no data set of it either: it is passed over like a message of another kind.
        if (!hasDataSetNum(header))
            return;
        if (!TestDataSetNum(header)) {
            setError(m_ErrDataSet);
            return;
        }
        if (m_RxState == 1 && header == m_RxHeaderNo && voice == m_RxVoiceNo && !m_Duplicate) {
            m_RxState = 2;
            m_LastHeaderNo = header;
            m_LastVoiceNo = voice;
            m_NextReq = 1;
            if (header > kLastStoredHeader && m_pPrmCtrl)
                m_pPrmCtrl->CopyToEditBuff(header, voice, false);
        } else {
            m_NextReq = 0;
        }
        return;
    }

    ++m_DataSetCount;
    if (m_RxState != 1)
        return;
    Stored stored = storeVoice(m_RxHeaderNo, m_RxVoiceNo, address, data, available, changed);
    if (stored == Stored::Refused)
        stored = storeBlock(address, data, available);
    if (stored == Stored::TooShort)
        setError(m_ErrByteCount);
}

// ---- Identity ---------------------------------------------------------------------------------

void CBulk::IdentityReq()
{
    ClearRxStatusAll();
    CMidiCtrl(m_pPrmCtrl, 0).IdentityRequest(m_pPrmCtrl ? m_pPrmCtrl->GetDeviceNo() : 0);
}

int CBulk::IsIdentityReply(const uint8_t* message, int length) const
{
    constexpr int kReplyLength = 15;
    if (!message || length < kReplyLength)
        return 0;
    const uint8_t device = m_pPrmCtrl ? m_pPrmCtrl->GetDeviceNo() : 0;
    if (message[0] != 0xF0 || message[1] != 0x7E || (message[2] != 0x7F && message[2] != device)
        || message[3] != 0x06 || message[4] != 0x02 || message[kReplyLength - 1] != 0xF7)
        return 0;
    return std::memcmp(message + 5, kIdentity, sizeof kIdentity) == 0 ? 1 : 0;
}
