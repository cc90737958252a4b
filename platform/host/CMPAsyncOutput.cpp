#include "CMPAsyncOutput.h"

#include "HostIdentifiers.h"

#include <ResultCodes.h>

#include <QVector>

#include <algorithm>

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

bool listsOutput(const IMIDIBackend& backend, uint32_t number, QString* name)
{
    if (number == 0)
        return false;
    for (const IMIDIBackend::Port& port : backend.ports(true)) {
        if (port.number == number) {
            *name = port.name;
            return true;
        }
    }
    return false;
}

} // namespace

CMPAsyncOutput::CMPAsyncOutput(std::shared_ptr<IMIDIBackend> backend)
    : m_backend(std::move(backend))
    , m_clock(m_backend->wireClock())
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

int32_t CMPAsyncOutput::QueryInterface(CFUUIDBytes interfaceId, void** out)
{
    if (!out)
        return kNoInterface;
    if (!isInterface(interfaceId, IMPOutputPacingInterfaceID())) {
        *out = nullptr;
        return kNoInterface;
    }
    *out = static_cast<IMPOutputPacing*>(this);
    AddRef();
    return kSuccess;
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
    return MPSendTallied(events, count, 0);
}

int32_t CMPAsyncOutput::MPSendTallied(const tagMPEVENT* events, uint32_t count, uint64_t tally)
{
    if (count == 0)
        return kSuccess;
    if (!events)
        return kInvalidArgument;
    QVector<Message> messages;
    QVector<QString> names;
    messages.reserve(int(count));
    for (uint32_t i = 0; i < count; ++i) {
        Message message{events[i].port, {}, tally};
        QString name;
        if (!listsOutput(*m_backend, message.port, &name) || !messageOf(events[i], &message.bytes))
            return kFailure;
        // The system would keep only the head of a message its port's buffer cannot hold, and the
        // instrument would take the cut message for a whole one.
        if (m_clock && message.bytes.size() > CMIDIWire::kBuffer)
            return kFailure;
        messages.append(std::move(message));
        names.append(name);
    }
    {
        std::lock_guard<std::mutex> lock(m_lock);
        for (int i = 0; i < messages.size(); ++i) {
            PortState& state = m_ports[messages[i].port];
            state.queuedBytes += messages[i].bytes.size();
            state.name = names.at(i);
            m_queue.push_back(std::move(messages[i]));
        }
    }
    m_wake.notify_one();
    return kSuccess;
}

int32_t CMPAsyncOutput::MPSendDelay(uint32_t port, uint32_t length, int64_t* micros)
{
    if (!micros)
        return kInvalidArgument;
    *micros = 0;
    if (!m_clock)
        return kSuccess;
    std::lock_guard<std::mutex> lock(m_lock);
    const int64_t now = m_clock->now();
    const auto state = m_ports.find(port);
    CMIDIWire wire = state == m_ports.end() ? CMIDIWire() : state->second.wire;
    // The port's messages still in the host leave first, each as soon as its cable has room. No
    // message is ever under way for port 0, which is no port: 0 also marks that none is being handed.
    bool waiting = port != 0 && m_delivering == port;
    int64_t at = now;
    for (const Message& message : m_queue) {
        if (message.port != port)
            continue;
        waiting = true;
        at = wire.readyAt(message.bytes.size(), at);
        wire.hand(message.bytes.size(), at);
    }
    at = wire.readyAt(int64_t(length), at);
    // Whatever waits in the host has still to be handed, and the system may yet refuse it.
    *micros = std::max<int64_t>(at - now, waiting ? 1 : 0);
    return kSuccess;
}

int32_t CMPAsyncOutput::MPRefusedCount(uint32_t port, uint32_t* count)
{
    if (!count)
        return kInvalidArgument;
    std::lock_guard<std::mutex> lock(m_lock);
    const auto state = m_ports.find(port);
    *count = state == m_ports.end() ? 0 : state->second.refused;
    return kSuccess;
}

int32_t CMPAsyncOutput::MPNewTally(uint64_t* tally)
{
    if (!tally)
        return kInvalidArgument;
    std::lock_guard<std::mutex> lock(m_lock);
    *tally = ++m_lastTally;
    m_tallies[*tally] = 0;
    return kSuccess;
}

int32_t CMPAsyncOutput::MPTakeTally(uint64_t tally, uint32_t* count)
{
    if (!count)
        return kInvalidArgument;
    std::lock_guard<std::mutex> lock(m_lock);
    const auto found = m_tallies.find(tally);
    *count = found == m_tallies.end() ? 0 : found->second;
    if (found != m_tallies.end())
        m_tallies.erase(found);
    return kSuccess;
}

QString CMPAsyncOutput::portName(uint32_t port) const
{
    std::lock_guard<std::mutex> lock(m_lock);
    const auto state = m_ports.find(port);
    return state == m_ports.end() ? QString() : state->second.name;
}

void CMPAsyncOutput::flush()
{
    std::unique_lock<std::mutex> lock(m_lock);
    // A refused message counts as handed once its refusal has been told.
    m_idle.wait(lock, [this] { return m_queue.empty() && m_delivering == 0 && !m_inListener; });
}

void CMPAsyncOutput::settle()
{
    std::unique_lock<std::mutex> lock(m_lock);
    m_idle.wait(lock, [this] {
        int64_t readyAt = 0;
        return m_delivering == 0 && !m_inListener
            && (m_queue.empty() || nextReady(m_clock ? m_clock->now() : 0, &readyAt) == m_queue.end());
    });
}

int64_t CMPAsyncOutput::pendingBytes() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    const int64_t now = m_clock ? m_clock->now() : 0;
    int64_t bytes = 0;
    for (const auto& [port, state] : m_ports)
        bytes += state.queuedBytes + (m_clock ? state.wire.backlog(now) : 0);
    return bytes;
}

QVector<CMPAsyncOutput::Dropped> CMPAsyncOutput::drop()
{
    std::lock_guard<std::mutex> lock(m_lock);
    std::map<uint32_t, Dropped> dropped;
    for (const Message& message : m_queue) {
        Dropped& of = dropped[message.port];
        of.port = message.port;
        ++of.messages;
        of.bytes += message.bytes.size();
    }
    m_queue.clear();
    for (auto& [port, state] : m_ports)
        state.queuedBytes = 0;
    if (m_delivering == 0)
        m_idle.notify_all();
    QVector<Dropped> result;
    for (const auto& [port, of] : dropped)
        result.append(of);
    return result;
}

void CMPAsyncOutput::setRefusalListener(std::function<void(uint32_t port)> listener)
{
    std::unique_lock<std::mutex> lock(m_lock);
    // Once this returns, the listener given before is not running and is never called again.
    m_idle.wait(lock, [this] { return !m_inListener; });
    m_refusalListener = std::move(listener);
}

std::deque<CMPAsyncOutput::Message>::iterator CMPAsyncOutput::nextReady(int64_t now, int64_t* readyAt)
{
    if (!m_clock)
        return m_queue.begin();
    *readyAt = INT64_MAX;
    // A port whose first message must wait holds its later ones back too.
    QVector<uint32_t> held;
    for (auto message = m_queue.begin(); message != m_queue.end(); ++message) {
        if (held.contains(message->port))
            continue;
        const int64_t ready = m_ports[message->port].wire.readyAt(message->bytes.size(), now);
        if (ready <= now)
            return message;
        *readyAt = std::min(*readyAt, ready);
        held.append(message->port);
    }
    return m_queue.end();
}

void CMPAsyncOutput::deliver()
{
    std::unique_lock<std::mutex> lock(m_lock);
    for (;;) {
        if (m_queue.empty()) {
            if (m_stopping)
                return;
            m_wake.wait(lock);
            continue;
        }
        const int64_t now = m_clock ? m_clock->now() : 0;
        int64_t readyAt = 0;
        const auto next = nextReady(now, &readyAt);
        if (next == m_queue.end()) {
            m_idle.notify_all();
            m_clock->waitUntil(m_wake, lock, readyAt);
            continue;
        }
        Message message = std::move(*next);
        m_queue.erase(next);
        m_ports[message.port].queuedBytes -= message.bytes.size();
        m_delivering = message.port;
        lock.unlock();
        // A port that vanished after the check loses its message, as a real output would.
        const bool sent = m_backend->send(message.port, message.bytes);
        lock.lock();
        PortState& state = m_ports[message.port];
        // The cable starts on the message once the system has it, not when it was chosen: a cable
        // that was idle meanwhile would otherwise be counted as further ahead than it is. A refused
        // message never reaches the cable.
        if (m_clock && sent)
            state.wire.hand(message.bytes.size(), m_clock->now());
        if (!sent) {
            ++state.refused;
            // A tally already taken counts no more: its sender has had its answer.
            const auto tally = m_tallies.find(message.tally);
            if (tally != m_tallies.end())
                ++tally->second;
        }
        m_delivering = 0;
        m_idle.notify_all();
        // Taken only now, in the same hold of the lock that marks the call: a listener replaced
        // during the send is never called.
        const std::function<void(uint32_t)> listener = sent ? nullptr : m_refusalListener;
        if (listener) {
            m_inListener = true;
            lock.unlock();
            listener(message.port);
            lock.lock();
            m_inListener = false;
            m_idle.notify_all();
        }
    }
}
