/*
 * Holds the records of one MIDI input delivery and hands them out front first. recordOf builds a
 * record from a whole message and append takes it over. Each MPNextEvent frees the leading records
 * whose kind misses the mask, removes the wanted one and shows it to the fetch observer.
 */
#include "CMPEventQueue.h"

#include <ResultCodes.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

using namespace ResultCodes;

namespace {

// The kinds whose record carries a buffer of its own.
constexpr uint32_t kBufferKinds = 0x3F0000;

} // namespace

CMPEventQueue::CMPEventQueue(FetchObserver observer)
    : m_observer(std::move(observer))
{
}

CMPEventQueue::~CMPEventQueue()
{
    for (tagMPEVENT& record : m_records)
        freeRecord(record);
}

void CMPEventQueue::freeRecord(tagMPEVENT& record)
{
    // Only kinds with a bit in kBufferKinds own their sysexData; for any other kind the pointer is
    // just cleared, not freed.
    if ((record.kind & kBufferKinds) != 0)
        std::free(record.sysexData);
    record.sysexData = nullptr;
}

bool CMPEventQueue::recordOf(uint32_t port, const QByteArray& message, tagMPEVENT* record)
{
    if (!record || message.isEmpty())
        return false;
    *record = tagMPEVENT();
    record->port = port;
    const auto status = uint8_t(message.at(0));
    if (status == 0xF0) {
        // A lone F0, or a message that does not end in F7, is refused. The copy keeps the F7, so
        // F0 7E 7F F7 gives the three bytes 7E 7F F7.
        if (message.size() < 2 || uint8_t(message.back()) != 0xF7)
            return false;
        const size_t length = size_t(message.size() - 1);
        auto* bytes = static_cast<uint8_t*>(std::malloc(length));
        if (!bytes)
            return false;
        std::memcpy(bytes, message.constData() + 1, length);
        record->kind = MPEVENT_SYSEX;
        record->length = uint32_t(length);
        record->sysexData = bytes;
        return true;
    }
    if (status < 0x80 || status > 0xEF)
        return false;
    // For status 0x93, the high nibble 9 less 8 is 1, so the kind is 32 << 1 = 64 and the channel
    // is 3.
    record->kind = 32u << ((status >> 4) - 0x8);
    record->channel = status & 0x0F;
    // A message shorter than the data field fills only its head; the rest stays zero from the
    // reset above.
    const int dataBytes = std::min(int(message.size()) - 1, int(sizeof record->data));
    std::memcpy(record->data, message.constData() + 1, size_t(dataBytes));
    return true;
}

void CMPEventQueue::append(const tagMPEVENT& record)
{
    m_records.push_back(record);
}

int32_t CMPEventQueue::QueryInterface(CFUUIDBytes, void** out)
{
    if (out)
        *out = nullptr;
    return kNoInterface;
}

uint32_t CMPEventQueue::AddRef()
{
    return ++m_cRef;
}

uint32_t CMPEventQueue::Release()
{
    const uint32_t count = --m_cRef;
    if (count == 0)
        delete this;
    return count;
}

void CMPEventQueue::dropUnwanted(uint32_t kindMask)
{
    while (!m_records.empty() && (m_records.front().kind & kindMask) == 0) {
        freeRecord(m_records.front());
        m_records.pop_front();
    }
}

int32_t CMPEventQueue::MPFirstEvent(bool* delivered, tagMPEVENT* event, bool* more, uint32_t kindMask)
{
    return MPNextEvent(delivered, event, more, kindMask);
}

int32_t CMPEventQueue::MPNextEvent(bool* delivered, tagMPEVENT* event, bool* more, uint32_t kindMask)
{
    if (!delivered || !event || !more)
        return kInvalidArgument;
    dropUnwanted(kindMask);
    *delivered = !m_records.empty();
    if (*delivered) {
        *event = m_records.front();
        m_records.pop_front();
        if (m_observer)
            m_observer(*event);
    }
    // Dropping again after the fetch lets `more` say whether a wanted record is left, not merely
    // whether any record is.
    dropUnwanted(kindMask);
    *more = !m_records.empty();
    return kSuccess;
}
