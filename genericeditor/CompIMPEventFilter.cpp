#include "CompIMPEventFilter.h"

#include "CompIMPInitialise.h"
#include "TInputOutput.h"

#include <IMemAPI.h>
#include <ResultCodes.h>

#include <cstdlib>

using namespace ResultCodes;

namespace {

// Every channel-message kind and system exclusive with the other buffer kinds.
constexpr uint32_t kFetchedKinds = 0x3F0FFF;
// The kinds whose record hands its buffer to the receiver.
constexpr uint32_t kBufferKinds = 0x3F0000;
// The status word's bit that asks for the queue to be read.
constexpr uint32_t kReadQueue = 0x40;

// The channel-message kinds by status nibble 8 to 14, with the bytes a message of each has.
struct ChannelKind {
    uint32_t kind;
    uint8_t nibble;
    int bytes;
};
constexpr ChannelKind kChannelKinds[] = {
    {MPEVENT_NOTE_OFF, 0x8, 3},       {MPEVENT_NOTE_ON, 0x9, 3},          {MPEVENT_POLY_PRESSURE, 0xA, 3},
    {MPEVENT_CONTROL_CHANGE, 0xB, 3}, {MPEVENT_PROGRAM_CHANGE, 0xC, 2},   {MPEVENT_CHANNEL_PRESSURE, 0xD, 2},
    {MPEVENT_PITCH_BEND, 0xE, 3},
};

// Hands one event to a proxy whose input port it came from.
void dispatch(TInputOutput& proxy, const tagMPEVENT& event)
{
    if (event.kind == MPEVENT_SYSEX) {
        proxy.read(int(event.length), event.sysexData, true, false);
        return;
    }
    if (!proxy.receiveChannelMessages())
        return;
    for (const ChannelKind& entry : kChannelKinds) {
        if (entry.kind != event.kind)
            continue;
        // The channel field is a 32-bit number: its low four bits, whatever the byte order.
        const uint8_t message[] = {uint8_t((entry.nibble << 4) | (event.channel & 0x0F)), event.data[0],
                                   event.data[1], event.data[2]};
        proxy.read(entry.bytes, message, false, true);
        return;
    }
}

} // namespace

CompIMPEventFilter::CompIMPEventFilter(IUnknown* outer)
    : TPlainComponentObject(outer)
{
}

int32_t CompIMPEventFilter::Init_CompIMPEventFilter()
{
    m_pMemAPI = nullptr;
    return kSuccess;
}

void CompIMPEventFilter::Destroy_CompIMPEventFilter()
{
    delete this;
}

void CompIMPEventFilter::finalRelease()
{
    Destroy_CompIMPEventFilter();
}

int32_t CompIMPEventFilter::MPOnEvents(IMPEventQueue* queue, const tagMPQSTATUS& status)
{
    if (!m_pMemAPI) {
        auto* owner = static_cast<CompIMPInitialise*>(static_cast<IMPInitialise*>(outer()));
        m_pMemAPI = owner ? owner->memAPI() : nullptr;
    }
    if (!m_pMemAPI)
        return kFailure;
    if (m_pMemAPI->MAPI_closingDown(false) == kSuccess || !queue || (status.status & kReadQueue) == 0)
        return kSuccess;

    // The connection changes the vector only under this lock, so it is read under it.
    m_pMemAPI->MAPI_lock(true);
    if (!m_proxies.isEmpty()) {
        tagMPEVENT event;
        bool delivered = false;
        bool more = false;
        int32_t fetched = queue->MPFirstEvent(&delivered, &event, &more, kFetchedKinds);
        while (fetched == kSuccess && delivered) {
            // A teardown that has begun stops the walk between two events; the buffer of the one
            // fetched is ours all the same.
            if (m_pMemAPI->MAPI_closingDown(false) != kSuccess) {
                for (TInputOutput* proxy : std::as_const(m_proxies)) {
                    if (proxy && event.port != 0 && proxy->portNumber(0) == event.port)
                        dispatch(*proxy, event);
                }
            } else {
                more = false;
            }
            if ((event.kind & kBufferKinds) != 0 && event.sysexData)
                std::free(event.sysexData);
            if (!more)
                break;
            delivered = false;
            fetched = queue->MPNextEvent(&delivered, &event, &more, kFetchedKinds);
        }
    }
    m_pMemAPI->MAPI_lock(false);
    return kSuccess;
}

int32_t CompIMPEventFilter::MPGetSupportedTimeFormats(_MPTIME_FORMAT* first, _MPTIME_FORMAT* second, uint32_t* mask)
{
    if (first)
        *first = _MPTIME_FORMAT(2);
    if (second)
        *second = _MPTIME_FORMAT(2);
    if (mask)
        *mask = 7;
    return kSuccess;
}

int32_t CompIMPEventFilter::MPSetTimeFormat(_MPTIME_FORMAT format)
{
    return (format & 7) != 0 ? kSuccess : kFailure;
}
