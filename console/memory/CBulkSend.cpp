#include "CBulk.h"

#include "BulkBytes.h"
#include "CEditorBlk.h"
#include "CLibraryFile.h"
#include "CMidiCtrl.h"
#include "CMidiFormat.h"
#include "CPrmCtrl.h"
#include "CVceMem.h"
#include "InstrumentFacts.h"
#include <TMIDIProxyInOut.h>

#include <QMutexLocker>

#include <algorithm>

using BulkBytes::addressCopy;
using BulkBytes::kAddressRoom;

namespace {

// Visits the single addresses of a range, the last byte first: a byte whose low and high differ
// runs from low to high while the other bytes keep what they hold at that moment. A range whose
// low and high are equal everywhere is its start address alone. `visit` answers false to stop;
// the result is false when it stopped.
template <typename Visit>
bool forEachAddress(const QByteArray& start, const QByteArray& low, const QByteArray& high, Visit visit)
{
    const int length = int(std::min({start.size(), low.size(), high.size()}));
    const int size = int(start.size());
    // The lookups that take the address may read it with another type's address length; the
    // zeros behind it keep them inside the buffer.
    QByteArray address = start;
    address.resize(std::max(size, kAddressRoom), '\0');
    uint8_t* bytes = reinterpret_cast<uint8_t*>(address.data());
    if (low.left(length) == high.left(length))
        return visit(bytes, size);
    for (int k = length - 1; k >= 0; --k) {
        const int from = uint8_t(low.at(k));
        const int to = uint8_t(high.at(k));
        if (from == to)
            continue;
        // 0xFF closes the run: the byte cannot count past it.
        for (int value = from; value <= to && value <= 0xFF; ++value) {
            bytes[k] = uint8_t(value);
            if (!visit(bytes, size))
                return false;
        }
    }
    return true;
}

// Counts the port's writes made meanwhile on this thread on a send's tally: the send's own
// messages, whatever else other threads write to the port.
class CountedWrites {
public:
    CountedWrites(TMIDIProxyInOut* port, TMIDIProxyInOut::WriteTally* tally)
        : m_port(port)
    {
        if (m_port)
            m_port->countWrites(tally);
    }
    ~CountedWrites()
    {
        if (m_port)
            m_port->countWrites(nullptr);
    }
    CountedWrites(const CountedWrites&) = delete;
    CountedWrites& operator=(const CountedWrites&) = delete;

private:
    TMIDIProxyInOut* m_port;
};

} // namespace

// ---- Building the queue -----------------------------------------------------------------------

void CBulk::queue(std::unique_ptr<uint8_t[]> bytes, int length)
{
    if (!bytes || length <= 0)
        return;
    MidiMessage message;
    message.length = length;
    message.bytes = std::move(bytes);
    m_SendQueue.push_back(std::move(message));
}

// Headers and footers are the dump template of MIDI type 0 with the address and no data.
void CBulk::queueHeaderFooter(CMidiCtrl& midi, const uint8_t* address, int length)
{
    queueBlock(midi, 0, address, length, nullptr, 0);
}

void CBulk::queueHeaderFooter(CMidiCtrl& midi, const QByteArray& address)
{
    queueHeaderFooter(midi, reinterpret_cast<const uint8_t*>(address.constData()), int(address.size()));
}

void CBulk::queueBlock(CMidiCtrl& midi, int16_t sendType, const uint8_t* address, int length, const uint8_t* data,
                       int size)
{
    const MIDI_TYPE type = m_pMidiFormat->GetMidiTypeInfo(sendType);
    const int templateLength = m_pMidiFormat->GetMidiFrmtInfo(type.format[MIDI_TYPE::BulkDump]).addressLength;
    const std::unique_ptr<uint8_t[]> padded = addressCopy(address, length, templateLength);
    if (!padded)
        return;
    int messageLength = 0;
    std::unique_ptr<uint8_t[]> message = midi.PreProcessBulkOut(sendType, padded.get(), data, size, messageLength);
    queue(std::move(message), messageLength);
}

void CBulk::queueParamChange(CMidiCtrl& midi, int16_t type, const uint8_t* address, const uint8_t* data, int size,
                             int rule)
{
    midi.PreProcessNextMessage();
    midi.ParamChange(type, address, data, size, rule);
    int length = 0;
    std::unique_ptr<uint8_t[]> message = midi.GetPreProcessedMessage(length);
    queue(std::move(message), length);
}

bool CBulk::queueFramedItem(CMidiCtrl& midi, const BULKOUTITEM& item, const BlockSupplier& supply)
{
    // An allocation failure here ends the build like a missing block.
    const std::unique_ptr<uint8_t[]> header = addressCopy(item.header, 0);
    const std::unique_ptr<uint8_t[]> footer = addressCopy(item.footer, 0);
    bool complete = header && footer;
    if (complete && item.controlSend)
        queueHeaderFooter(midi, header.get(), int(item.header.size()));
    for (int r = 0; complete && r < item.ranges.size(); ++r) {
        const BULKADRSINFO& range = item.ranges.at(r);
        complete = forEachAddress(range.start, range.low, range.high,
                                  [&](const uint8_t* address, int length) { return supply(range, address, length); });
    }
    if (complete && item.controlSend)
        queueHeaderFooter(midi, footer.get(), int(item.footer.size()));
    return complete;
}

int CBulk::SetBulkOutMidiHeaderFooter(const uint8_t* address)
{
    QMutexLocker lock(&m_QueueMutex);
    if (!m_pMidiFormat)
        return 1;
    CMidiCtrl midi(m_pPrmCtrl, 0);
    queueHeaderFooter(midi, address, adrLen(0));
    return 1;
}

int CBulk::SendEditBuffSelPrmChng(int16_t list, int, int16_t value)
{
    QMutexLocker lock(&m_QueueMutex);
    if (list < 0 || list >= m_SelLists.size() || !m_pMidiFormat)
        return 0;
    CMidiCtrl midi(m_pPrmCtrl, 0);
    for (const EDITBUFFSEL_DATA& entry : m_SelLists.at(list).entries) {
        const MIDI_TYPE type = m_pMidiFormat->GetMidiTypeInfo(entry.midiType);
        const MIDI_FRMT format = m_pMidiFormat->GetMidiFrmtInfo(type.format[MIDI_TYPE::ParamChange]);
        // A program change selects the voice being dumped; any other entry keeps its own data.
        const bool program = format.kind == MIDI_FRMT::ProgramChange && value != -1;
        const uint8_t selected = uint8_t(value);
        const std::unique_ptr<uint8_t[]> address = addressCopy(entry.address, format.addressLength);
        const std::unique_ptr<uint8_t[]> data =
            program ? addressCopy(&selected, 1, 1) : addressCopy(entry.data, entry.dataLength);
        if (!address || !data)
            continue;
        queueParamChange(midi, entry.midiType, address.get(), data.get(), program ? 1 : entry.dataLength, entry.value);
    }
    return 1;
}

void CBulk::queueSelect(int16_t byList, int16_t byCategory, int16_t value)
{
    if (m_SelMode == 0)
        SendEditBuffSelPrmChng(byList, 0, value);
    else if (m_SelMode == 1)
        SendEditBuffSelPrmChng(byCategory, 0, value);
}

void CBulk::armSend()
{
    m_State = 1;
    m_SendIndex = 0;
    m_SegmentedSend = false;
    // A send stopped before its end leaves its tally behind; the host lets it go.
    if (TMIDIProxyInOut* port = sendPort())
        port->takeTally(m_Tally);
    m_Tally = {};
    m_SendFoundNoPort = false;
}

int CBulk::startDump(const std::function<bool()>& build)
{
    {
        QMutexLocker lock(&m_QueueMutex);
        if (!build())
            return 0;
        armSend();
    }
    ContinueSend();
    return 1;
}

bool CBulk::storedVoiceData(int16_t category, int16_t voice, int16_t type, const uint8_t* address, int length,
                            BLK& blk, BLKPRM& prm, uint8_t*& position, int16_t& stride) const
{
    uint8_t size = 0;
    return m_pEditorBlk->GetBlkPrm(type, address, blk, prm)
        && m_pVceMem->GetData(category, voice, address, position, size, stride, true, length);
}

bool CBulk::queueLibVce(int16_t category, int16_t voice)
{
    if (!m_pVceMem || !m_pEditorBlk || !m_pMidiFormat)
        return false;
    const int16_t list = m_pVceMem->GetBulkOutListNo(category);
    if (list < 0 || list >= m_CurrentItems.size())
        return false;
    const BULKOUTITEM item = m_CurrentItems.at(list);

    queueSelect(list, category, voice);
    CMidiCtrl midi(m_pPrmCtrl, 0);
    int voiceSize = 0;
    const uint8_t* voiceStart = m_pVceMem->GetVoiceMem(category, voice, &voiceSize);

    bool complete = queueFramedItem(midi, item, [&](const BULKADRSINFO& range, const uint8_t* address, int length) {
        BLK blk;
        BLKPRM prm;
        uint8_t* position = nullptr;
        int16_t stride = 0;
        if (!storedVoiceData(category, voice, range.midiType, address, length, blk, prm, position, stride))
            return false;
        if (!voiceStart || stride < 0 || position < voiceStart || position + stride > voiceStart + voiceSize)
            return false;
        midi.m_InsertValue0 = voice;
        queueBlock(midi, blk.sendType, address, length, position, stride);
        return true;
    });

    for (int r = 0; complete && r < item.prmChanges.size(); ++r) {
        const BULKADRSINFO& range = item.prmChanges.at(r);
        complete = forEachAddress(range.start, range.low, range.high, [&](const uint8_t* address, int length) {
            BLK blk;
            BLKPRM prm;
            uint8_t* position = nullptr;
            int16_t stride = 0;
            if (!storedVoiceData(category, voice, range.midiType, address, length, blk, prm, position, stride))
                return false;
            const std::unique_ptr<uint8_t[]> padded = addressCopy(address, length, adrLen(blk.sendType));
            if (!padded)
                return false;
            queueParamChange(midi, blk.sendType, padded.get(), position, prm.size, -1);
            return true;
        });
    }
    return true;
}

int CBulk::BulkOutLibVce(int16_t category, int16_t voice)
{
    return startDump([&] { return queueLibVce(category, voice); });
}

int CBulk::BulkOutMulti()
{
    bool queued = false;
    {
        QMutexLocker lock(&m_QueueMutex);
        queued = queueLibVce(0, 0);
        if (queued)
            armSend();
        // The end of a multi send re-sends the parts' mute and solo state. A dump without a
        // single message ends at its first step, as a plain send.
        if (m_State == 1 && !(queued && m_SendQueue.empty()))
            m_State = 0;
    }
    if (!queued)
        return 0;
    ContinueSend();
    return 1;
}

bool CBulk::queueEditBufVce(int16_t item, int compare, int category)
{
    if (item < 0 || item >= m_CurrentItems.size() || !m_pEditorBlk || !m_pMidiFormat)
        return false;
    const BULKOUTITEM current = m_CurrentItems.at(item);
    m_SegmentBounds.clear();
    m_EditBuffTemplate = item;

    queueSelect(item, int16_t(category), m_EditBuffVoice);
    CMidiCtrl midi(m_pPrmCtrl, 0);
    queueFramedItem(midi, current, [&](const BULKADRSINFO& range, const uint8_t* address, int length) {
        BLK blk;
        BLKPRM prm;
        if (!m_pEditorBlk->GetBlkPrm(range.midiType, address, blk, prm))
            return false;
        int64_t offset = prm.offset;
        if (blk.adrsInfo && prm.rangeIndex < blk.adrsInfoSize) {
            const BLKADRINFO& info = blk.adrsInfo[prm.rangeIndex];
            const int32_t repeat = CEditorBlk::GetRepeatCount(address, length, info);
            if (repeat > 0)
                offset += int64_t(repeat) * info.stride;
        }
        const uint8_t* image = compare ? blk.cmpImage : blk.curImage;
        // A block whose lines would run past its image cannot be supplied.
        if (!image || blk.lineCount < 0 || offset < 0 || offset + blk.lineCount > blk.memSize)
            return false;
        queueBlock(midi, blk.sendType, address, length, image + offset, blk.lineCount);
        return true;
    });
    return true;
}

int CBulk::BulkOutEditBufVce(int16_t item, int, int compare, int category)
{
    return startDump([&] { return queueEditBufVce(item, compare, category); });
}

bool CBulk::queueLibFileVce(CLibraryFile* file, int16_t category, int16_t voice)
{
    if (!file || !m_pVceMem || !m_pEditorBlk || !m_pMidiFormat || !m_pPrmCtrl)
        return false;
    int32_t bank = -1;
    const uint8_t* position = file->GetVoiceAddress(category, voice, bank);
    const int16_t list = m_pVceMem->GetBulkOutListNo(category);
    if (!position || list < 0 || list >= m_CurrentItems.size())
        return false;
    const BULKOUTITEM item = m_CurrentItems.at(list);
    m_SegmentBounds.clear();
    const int blocks = m_pPrmCtrl->GetBlkAdrs()->GetBlkAdrsSize(bank);

    queueSelect(list, category, -1);
    CMidiCtrl midi(m_pPrmCtrl, 0);
    const int length = adrLen(item.headerType);
    const std::unique_ptr<uint8_t[]> header = addressCopy(item.header.left(length), length);
    const std::unique_ptr<uint8_t[]> footer = addressCopy(item.footer.left(length), length);
    if (length > 0 && header && footer) {
        if (item.controlSend)
            queueHeaderFooter(midi, header.get(), length);
        bool complete = true;
        for (int i = 0; complete && i < blocks; ++i) {
            const LIBVCEDATA_ADRS block = file->GetVceDataFileBlk(bank, i);
            const int blockLength = adrLen(block.midiType);
            const std::unique_ptr<uint8_t[]> address = addressCopy(block.address.left(blockLength), blockLength);
            BLK blk;
            BLKPRM prm;
            complete = address != nullptr;
            if (complete) {
                // The file holds the mirror block's data under the address the instrument takes it at.
                m_pVceMem->CheckDuplicateAdrs(block.midiType, address.get(), blockLength, true);
                complete = m_pEditorBlk->GetBlkPrm(block.midiType, address.get(), blk, prm) && blk.lineCount >= 0;
            }
            if (complete) {
                queueBlock(midi, blk.midiType, address.get(), blockLength, position + prm.offset, blk.lineCount);
                position += prm.offset + blk.lineCount;
            }
        }
        if (complete && item.controlSend)
            queueHeaderFooter(midi, footer.get(), length);
    }
    return true;
}

int CBulk::BulkOutLibFileVce(CLibraryFile* file, int16_t category, int16_t voice)
{
    return startDump([&] { return queueLibFileVce(file, category, voice); });
}

int CBulk::BulkOutCategory(int category, int)
{
    bool send = false;
    {
        QMutexLocker lock(&m_QueueMutex);
        if (!queueCategory(category))
            return 0;
        send = !m_MultipleBulk;
        if (send)
            armSend();
    }
    if (send)
        ContinueSend();
    return 1;
}

bool CBulk::queueCategory(int category)
{
    if (category < 0 || category >= m_BulkOut.size() || !m_pVceMem || !m_pEditorBlk || !m_pMidiFormat)
        return false;
    const BULKOUT list = m_BulkOut.at(category);
    for (const uint8_t n : list.items) {
        if (n >= m_BulkOutItems.size())
            return false;
    }

    CMidiCtrl midi(m_pPrmCtrl, 0);
    if (!m_MultipleBulk && IsBulkStrageHeader(category)) {
        const HEADERCTR& entry = m_StrageHeaders.at(category);
        queueHeaderFooter(midi, entry.address);
    }

    bool copied = true;
    for (int i = 0; copied && i < list.items.size(); ++i) {
        const BULKOUTITEM& item = m_BulkOutItems.at(list.items.at(i));
        const int length = adrLen(item.headerType);
        std::unique_ptr<uint8_t[]> header = addressCopy(item.header.left(length), length);
        std::unique_ptr<uint8_t[]> footer = addressCopy(item.footer.left(length), length);
        copied = header && footer;
        if (!copied || length == 0)
            continue;

        // The header's low and high bytes count the voices; the footer follows the header's count.
        const QByteArray low = item.headerLow.leftJustified(length, '\0', true);
        const QByteArray high = item.headerHigh.leftJustified(length, '\0', true);
        QList<int> countingBytes;
        for (int k = length - 1; k >= 0; --k) {
            if (low.at(k) != high.at(k))
                countingBytes.append(k);
        }
        if (countingBytes.isEmpty())
            countingBytes.append(length - 1);

        int16_t k = 0;
        for (const int byte : countingBytes) {
            for (int value = uint8_t(low.at(byte)); value <= uint8_t(high.at(byte)) && value <= 0xFF; ++value) {
                header[byte] = uint8_t(value);
                footer[byte] = uint8_t(value);
                if (item.controlSend)
                    queueHeaderFooter(midi, header.get(), length);
                for (const BULKADRSINFO& range : item.ranges) {
                    forEachAddress(range.start, range.low, range.high, [&](const uint8_t* address, int size) {
                        BLK blk;
                        BLKPRM prm;
                        uint8_t* position = nullptr;
                        uint8_t prmSize = 0;
                        int16_t stride = 0;
                        int voiceSize = 0;
                        const uint8_t* voiceStart = m_pVceMem->GetVoiceMem(item.category, k, &voiceSize);
                        // A block the voice or the editor blocks cannot supply is left out.
                        if (!m_pEditorBlk->GetBlkPrm(range.midiType, address, blk, prm)
                            || !m_pVceMem->GetData(item.category, k, address, position, prmSize, stride, false, 0)
                            || !voiceStart || stride < 0 || position < voiceStart
                            || position + stride > voiceStart + voiceSize)
                            return true;
                        midi.m_InsertValue0 = k;
                        queueBlock(midi, blk.sendType, address, size, position, stride);
                        return true;
                    });
                }
                if (item.controlSend)
                    queueHeaderFooter(midi, footer.get(), length);
                ++k;
            }
        }
    }

    if (m_MultipleBulk) {
        // The send starts from the multiple-bulk footer; each category closes a segment.
        m_SegmentBounds.append(int32_t(m_SendQueue.size()));
        return true;
    }
    if (IsBulkStrageFooter(category)) {
        const HEADERCTR& entry = m_StrageFooters.at(category);
        queueHeaderFooter(midi, entry.address);
    }
    m_SegmentBounds.clear();
    return true;
}

int CBulk::BulkOutMultipleBulkHeader()
{
    QMutexLocker lock(&m_QueueMutex);
    m_SegmentBounds.clear();
    m_MultipleBulk = 1;
    if (IsBulkStrageHeader(0) && m_pMidiFormat) {
        CMidiCtrl midi(m_pPrmCtrl, 0);
        const HEADERCTR& entry = m_StrageHeaders.at(0);
        queueHeaderFooter(midi, entry.address);
    }
    return 1;
}

int CBulk::BulkOutMultipleBulkFooter()
{
    {
        QMutexLocker lock(&m_QueueMutex);
        if (IsBulkStrageFooter(0) && m_pMidiFormat) {
            CMidiCtrl midi(m_pPrmCtrl, 0);
            const HEADERCTR& entry = m_StrageFooters.at(0);
            queueHeaderFooter(midi, entry.address);
        }
        armSend();
        // The flag is cleared before the first message leaves, so the send itself remembers that
        // it reports per segment; otherwise a multiple bulk would show as one undivided dump.
        m_SegmentedSend = !m_SegmentBounds.isEmpty();
        m_MultipleBulk = 0;
    }
    ContinueSend();
    return 1;
}

// ---- Sending ----------------------------------------------------------------------------------

bool CBulk::sendProgress(int64_t sent, int32_t queued, int& percent, int& segment) const
{
    int64_t value = 0;
    segment = 0;
    if ((m_MultipleBulk || m_SegmentedSend) && !m_SegmentBounds.isEmpty()) {
        if (sent >= queued)
            return false;
        const int bounds = int(m_SegmentBounds.size());
        segment = int(std::count_if(m_SegmentBounds.cbegin(), m_SegmentBounds.cend(),
                                    [sent](int32_t bound) { return bound <= sent; }));
        if (segment < bounds) {
            const int64_t start = segment > 0 ? m_SegmentBounds.at(segment - 1) : 0;
            const int64_t end = m_SegmentBounds.at(segment);
            value = (sent - start) * 100 / (end - start);
        }
    } else {
        value = sent * 100 / queued;
    }
    percent = int(value);
    return value < 100;
}

TMIDIProxyInOut* CBulk::sendPort() const
{
    return m_pPrmCtrl ? m_pPrmCtrl->MIDI(0) : nullptr;
}

int CBulk::portDelay(int length) const
{
    TMIDIProxyInOut* port = sendPort();
    return port ? std::max(port->writeDelay(length), 0) : 0;
}

unsigned CBulk::ContinueSend()
{
    // Everything is decided with the queue mutex held, but the part status and the reports go out
    // after it is released: both can reach the memory-API object, whose lock the callers that hold
    // both take first.
    unsigned result = 0;
    bool report = true;
    int percent = 0;
    int segment = 0;
    bool partStatus = false;
    bool ending = false;
    {
        QMutexLocker lock(&m_QueueMutex);
        m_SendHold = 0;
        const int32_t queued = int32_t(m_SendQueue.size());
        if ((m_State == 0 || m_State == 1) && m_SendIndex >= 0 && m_SendIndex < queued) {
            const MidiMessage& message = m_SendQueue[size_t(m_SendIndex)];
            // A message the port's cable has no room for yet waits for a later step: handed on
            // regardless, it would wait in the host while the progress ran ahead of the cable.
            m_SendHold = portDelay(message.length);
            if (m_SendHold > 0)
                return 1;
            // The message itself leaves under the mutex, so that no message of a queue that another
            // thread has just emptied or replaced goes out after it. The port takes no lock.
            {
                CMidiCtrl midi(m_pPrmCtrl, 0);
                CountedWrites counted(sendPort(), &m_Tally);
                midi.SendExclMsg(message.bytes.get(), message.length);
            }
            if (m_Tally.noPort || m_Tally.portGone) {
                // Every later message would find no port either: stepping through them at the
                // interval would only keep the user waiting for a failure. They count as not sent,
                // and the send ends now, with its progress where the port left it.
                if (m_SendIndex == 0)
                    m_SendFoundNoPort = true;
                m_Tally.failed += unsigned(queued - m_SendIndex - 1);
                m_SendIndex = queued;
            } else {
                report = sendProgress(++m_SendIndex, queued, percent, segment);
                result = 1;
            }
        }
        // Nothing went in this step: the queue is through, or was given up for want of a port.
        if (result == 0 && m_State == kSendDraining) {
            ending = true;
        } else if (result == 0) {
            const int32_t state = m_State;
            FlushSendRequestList();
            partStatus = state == 0 && m_pPrmCtrl;
            if (state == 0 || state == 1) {
                m_State = kSendDraining;
                ending = true;
            }
        }
    }

    if (partStatus) {
        // The end of a multi send: the parts' mute and solo state again, as part of the send.
        CountedWrites counted(sendPort(), &m_Tally);
        for (int part = 0; part < InstrumentFacts::kParts; ++part) {
            m_pPrmCtrl->SetMuteStatus(part, m_pPrmCtrl->IsMuteStatus(part) != 0, true);
            m_pPrmCtrl->SetSoloStatus(part, m_pPrmCtrl->IsSoloStatus(part) != 0, true);
        }
    }
    int missed = 0;
    if (ending) {
        QMutexLocker lock(&m_QueueMutex);
        // Stopped while the port was carrying the last messages: no end to report.
        if (m_State != kSendDraining)
            return 0;
        // The end waits until the port holds no more than its cable's buffer.
        m_SendHold = portDelay(0);
        if (m_SendHold > 0)
            return 1;
        m_State = 6;
        percent = 100;
        segment = int(m_SegmentBounds.size());
        // On a cabled port every message of the send has left the host by now (the hold above), so
        // every refusal of them is known.
        TMIDIProxyInOut* port = sendPort();
        missed = int(port ? port->takeTally(m_Tally) : m_Tally.failed);
        if (m_Tally.noPort)
            missed = kNoSendPort;
        else if (m_SendFoundNoPort)
            missed = kSendPortMissing;
        m_Tally = {};
        m_SendFoundNoPort = false;
    }
    if (missed != 0)
        emit bulkSendErrorOccurred(missed);
    if (report)
        emit bulkSendProgressChanged(percent, segment);
    return result;
}

void CBulk::FlushSendRequestList()
{
    QMutexLocker lock(&m_QueueMutex);
    m_SendQueue.clear();
    m_SendIndex = 0;
}
