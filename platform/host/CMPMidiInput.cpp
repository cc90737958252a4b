/*
 * Moves MIDI input and port changes from the backend's callbacks onto a thread of this object.
 * midiInput and portsChanged only append an Item to m_queue under m_queueLock and wake that
 * thread. run takes items one at a time and handles each with the queue lock released, so the
 * backend can queue more meanwhile. m_deliveryLock guards the filter and fetch observer and is
 * held across each delivery. The constructor reads both port lists before the thread starts and
 * registers as listener last; the destructor unregisters first, then stops and joins the thread
 * before detaching.
 */
#include "CMPMidiInput.h"

#include "CMPHost.h"
#include "HostIdentifiers.h"

#include <ResultCodes.h>

#include <cstdio>

namespace {

// True when any port in `ports` has this identifier; port numbers are not compared.
bool lists(const QVector<IMIDIBackend::Port>& ports, const QUuid& identifier)
{
    for (const IMIDIBackend::Port& port : ports) {
        if (port.identifier == identifier)
            return true;
    }
    return false;
}

void logToStandardError(const QString& line)
{
    std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
    std::fflush(stderr);
}

} // namespace

CMPMidiInput::CMPMidiInput(std::shared_ptr<IMIDIBackend> backend, CMPHost* host)
    : m_backend(std::move(backend))
    , m_pHost(host)
    , m_log(&logToStandardError)
{
    // Balanced by the Release at the end of the destructor.
    m_pHost->AddRef();
    // Direction 0 is input and 1 is output, matching m_known and the `output` flag of ports().
    for (int direction = 0; direction < 2; ++direction)
        m_known[direction] = m_backend->ports(direction == 1);
    m_thread = std::thread([this] { run(); });
    // Registered last, so no callback can arrive before m_known, the queue and the thread exist.
    m_backend->setInputListener(this);
}

CMPMidiInput::~CMPMidiInput()
{
    // Unregistered first, so nothing is queued once the thread has been told to stop.
    m_backend->setInputListener(nullptr);
    {
        std::lock_guard<std::mutex> lock(m_queueLock);
        m_stopping = true;
    }
    m_wake.notify_all();
    m_thread.join();
    // Runs after the join, so no delivery can be in progress while the filter's reference is
    // dropped.
    attach(nullptr);
    m_pHost->Release();
}

bool CMPMidiInput::attach(IUnknown* client)
{
    void* asked = nullptr;
    // A client without the filter interface leaves the current filter attached; a null client
    // leaves `asked` null and so detaches.
    if (client
        && (client->QueryInterface(CFUUIDGetUUIDBytes(IMPEventFilterInterfaceID()), &asked) != ResultCodes::kSuccess
            || !asked))
        return false;
    IMPEventFilter* previous = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_deliveryLock);
        previous = m_pFilter;
        m_pFilter = static_cast<IMPEventFilter*>(asked);
    }
    // The old filter is released after m_deliveryLock is dropped, so its Release runs with neither
    // lock of this object held.
    if (previous)
        previous->Release();
    return true;
}

void CMPMidiInput::setFetchObserver(CMPEventQueue::FetchObserver observer)
{
    std::lock_guard<std::mutex> lock(m_deliveryLock);
    m_fetchObserver = std::move(observer);
}

void CMPMidiInput::setLog(std::function<void(const QString&)> log)
{
    std::lock_guard<std::mutex> lock(m_queueLock);
    // An empty function falls back to standard error, so m_log is never empty; handlePortsChanged
    // calls it without a check.
    m_log = log ? std::move(log) : std::function<void(const QString&)>(&logToStandardError);
}

void CMPMidiInput::midiInput(uint32_t number, const QByteArray& bytes)
{
    {
        std::lock_guard<std::mutex> lock(m_queueLock);
        m_queue.push_back({false, number, bytes});
    }
    m_wake.notify_one();
}

void CMPMidiInput::portsChanged()
{
    {
        std::lock_guard<std::mutex> lock(m_queueLock);
        m_queue.push_back({true, 0, {}});
    }
    m_wake.notify_one();
}

void CMPMidiInput::flush()
{
    std::unique_lock<std::mutex> lock(m_queueLock);
    // Woken by run when the queue drains or the thread stops. Called from the thread itself it
    // would never return, because m_busy stays true while the thread waits.
    m_idle.wait(lock, [this] { return m_queue.empty() && !m_busy; });
}

void CMPMidiInput::run()
{
    std::unique_lock<std::mutex> lock(m_queueLock);
    for (;;) {
        // A stop request wins over pending items; those are cleared after the loop.
        m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
        if (m_stopping)
            break;
        Item item = std::move(m_queue.front());
        m_queue.pop_front();
        // m_busy keeps flush waiting while the popped item is being handled outside the lock.
        m_busy = true;
        lock.unlock();
        if (item.portsChanged)
            handlePortsChanged();
        else
            handleInput(item.port, item.bytes);
        lock.lock();
        m_busy = false;
        if (m_queue.empty())
            m_idle.notify_all();
    }
    m_queue.clear();
    m_idle.notify_all();
}

void CMPMidiInput::handleInput(uint32_t port, const QByteArray& bytes)
{
    bool listed = false;
    // Input from a number that is not among the input ports this thread last read is dropped
    // before the assembler sees it.
    for (const IMIDIBackend::Port& known : m_known[0])
        listed = listed || known.number == port;
    if (!listed)
        return;

    std::lock_guard<std::mutex> lock(m_deliveryLock);
    // The queue is made under the lock, so its observer cannot change under it.
    auto* queue = new CMPEventQueue(m_fetchObserver);
    // The assembler may return no message, one, or several for one piece. A record that recordOf
    // rejects is skipped.
    for (const QByteArray& message : m_assembler.feed(port, bytes)) {
        tagMPEVENT record;
        if (CMPEventQueue::recordOf(port, message, &record))
            queue->append(record);
    }
    // With no filter attached or no record made, MPOnEvents is not called, but the queue is still
    // released.
    if (m_pFilter && !queue->isEmpty()) {
        tagMPQSTATUS status;
        status.status = 0x40;
        m_pFilter->MPOnEvents(queue, status);
    }
    queue->Release();
}

void CMPMidiInput::handlePortsChanged()
{
    static const char* const kDirections[] = {"input", "output"};
    std::function<void(const QString&)> log;
    {
        // The log is copied under the queue lock and then called without it.
        std::lock_guard<std::mutex> lock(m_queueLock);
        log = m_log;
    }
    // A rescan asked by the host must see the system as it is now, not the backend's last look.
    m_backend->rescan();
    for (int direction = 0; direction < 2; ++direction) {
        const QVector<IMIDIBackend::Port> now = m_backend->ports(direction == 1);
        // Ports are matched by identifier. For example, with inputs A and B known and only B
        // listed now, one line is written for A and the assembler forgets A's number.
        for (const IMIDIBackend::Port& port : m_known[direction]) {
            if (lists(now, port.identifier))
                continue;
            log(QStringLiteral("MIDI %1 port %2 \"%3\" %4 vanished")
                    .arg(QLatin1String(kDirections[direction]))
                    .arg(port.number)
                    .arg(port.name, port.identifier.toString()));
            if (direction == 0)
                m_assembler.forget(port.number);
        }
        // The new list replaces the old one, so input from ports that just appeared is accepted
        // from now on.
        m_known[direction] = now;
    }
    tagMPMSG message;
    message.messageId = CFUUIDGetUUIDBytes(MPPortsChangedMessageID());
    // Sent on every rescan, even when no port vanished.
    m_pHost->notify(message);
}
