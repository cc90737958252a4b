#include "CMPAsyncOutput.h"

#include <ResultCodes.h>

#include <QVector>

using namespace ResultCodes;

namespace {

// The status nibble (8 to 14) of a channel-message kind; 0 for any other kind.
uint8_t statusNibbleOf(uint32_t kind)
{
    for (uint8_t nibble = 0x8; nibble <= 0xE; ++nibble) {
        if (kind == (32u << (nibble - 0x8)))
            return nibble;
    }
    return 0;
}

bool listsOutput(const IMIDIBackend& backend, uint32_t number)
{
    if (number == 0)
        return false;
    for (const IMIDIBackend::Port& port : backend.ports(true)) {
        if (port.number == number)
            return true;
    }
    return false;
}

} // namespace

CMPAsyncOutput::CMPAsyncOutput(std::shared_ptr<IMIDIBackend> backend)
    : m_backend(std::move(backend))
    , m_thread([this] { deliver(); })
{
}

CMPAsyncOutput::~CMPAsyncOutput()
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_stopping = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

int32_t CMPAsyncOutput::QueryInterface(CFUUIDBytes, void** out)
{
    if (out)
        *out = nullptr;
    return kNoInterface;
}

uint32_t CMPAsyncOutput::AddRef()
{
    return ++m_cRef;
}

uint32_t CMPAsyncOutput::Release()
{
    const uint32_t count = --m_cRef;
    if (count == 0)
        delete this;
    return count;
}

bool CMPAsyncOutput::messageOf(const tagMPEVENT& event, QByteArray* message)
{
    if (event.kind == MPEVENT_SYSEX) {
        if (!event.sysexData || event.length == 0)
            return false;
        message->clear();
        message->reserve(int(event.length) + 1);
        message->append(char(0xF0));
        message->append(reinterpret_cast<const char*>(event.sysexData), int(event.length));
        return true;
    }
    const uint8_t nibble = statusNibbleOf(event.kind);
    if (nibble == 0 || event.channel > 15)
        return false;
    // Program change and channel pressure carry one data byte, the others two.
    const int dataBytes = (nibble == 0xC || nibble == 0xD) ? 1 : 2;
    message->clear();
    message->append(char((nibble << 4) | event.channel));
    message->append(reinterpret_cast<const char*>(event.data), dataBytes);
    return true;
}

int32_t CMPAsyncOutput::MPSendEvents(const tagMPEVENT* events, uint32_t count)
{
    if (count == 0)
        return kSuccess;
    if (!events)
        return kInvalidArgument;
    QVector<Message> messages;
    messages.reserve(int(count));
    for (uint32_t i = 0; i < count; ++i) {
        Message message{events[i].port, {}};
        if (!listsOutput(*m_backend, message.port) || !messageOf(events[i], &message.bytes))
            return kFailure;
        messages.append(std::move(message));
    }
    {
        std::lock_guard<std::mutex> lock(m_lock);
        for (Message& message : messages)
            m_queue.push_back(std::move(message));
    }
    m_wake.notify_one();
    return kSuccess;
}

void CMPAsyncOutput::flush()
{
    std::unique_lock<std::mutex> lock(m_lock);
    m_idle.wait(lock, [this] { return m_queue.empty() && !m_delivering; });
}

void CMPAsyncOutput::deliver()
{
    std::unique_lock<std::mutex> lock(m_lock);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
        if (m_queue.empty())
            return;
        Message message = std::move(m_queue.front());
        m_queue.pop_front();
        m_delivering = true;
        lock.unlock();
        // A port that vanished after the check loses its message, as a real output would.
        m_backend->send(message.port, message.bytes);
        lock.lock();
        m_delivering = false;
        if (m_queue.empty())
            m_idle.notify_all();
    }
}
