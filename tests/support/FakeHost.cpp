/*
 * Builds the fake host around one shared State whose atomics are the public switches and whose
 * logs are filled under one mutex. Logging subclasses of the host and the asynchronous output,
 * plus observers on the MIDI input, append to those logs. All three share one loopback backend, so
 * what the output sends comes back as input. Readers copy a log under the lock. Destruction stops
 * the MIDI input before giving back the counted host and output.
 */
#include "FakeHost.h"

#include <CMPAsyncOutput.h>
#include <CMPMidiInput.h>
#include <HostIdentifiers.h>
#include <ResultCodes.h>
#include <ServeEvents.h>

#include <QCoreApplication>
#include <QMutex>
#include <QMutexLocker>

bool pumpEventsUntil(const std::function<bool()>& condition, int timeoutMs)
{
    return serveEventsUntil(condition, timeoutMs);
}

// m_finished is declared before m_thread, so it exists when the thread starts; the lambda holds
// its own copy of the pointer, so the flag stays valid for the work.
HostThread::HostThread(std::function<void()> work)
    : m_finished(std::make_shared<std::atomic<bool>>(false))
    , m_thread([work = std::move(work), finished = m_finished] {
        work();
        // Stored before the event is posted, so the woken condition already sees true.
        finished->store(true);
        // Wakes a GUI thread that waits in pumpEventsUntil.
        QCoreApplication::postEvent(QCoreApplication::instance(), new QEvent(QEvent::None));
    })
{
}

HostThread::~HostThread()
{
    if (m_thread.joinable())
        m_thread.join();
}

bool HostThread::waitPumping(int timeoutMs)
{
    return pumpEventsUntil([this] { return finished(); }, timeoutMs);
}

// After this join the thread is no longer joinable, so the destructor skips its own join.
void HostThread::waitStalled()
{
    if (m_thread.joinable())
        m_thread.join();
}

// ---- The fake host -------------------------------------------------------------------------------

struct FakeHost::State {
    // By default every interface is offered and nothing is refused or failed.
    std::atomic<bool> offerPortList{true};
    std::atomic<bool> offerPortUse{true};
    std::atomic<bool> refuseAcquire{false};
    std::atomic<bool> failSend{false};
    std::atomic<bool> offerContainer{true};

    // Mutable so the const log readers can lock it.
    mutable QMutex lock;
    QVector<PortUseCall> portUses;
    QVector<SentRecord> sent;
    QVector<AdviseCall> advises;
    QVector<Notification> notifications;
    QVector<FetchedRecord> fetched;
    QStringList log;
};

namespace {

QUuid uuidOf(const CFUUIDBytes& bytes)
{
    // Reads the 16 bytes in RFC 4122 order, so identifiers compare with QUuid values built the
    // same way.
    return QUuid::fromRfc4122(QByteArrayView(bytes.bytes, sizeof(bytes.bytes)));
}

class LoggingHost : public CMPHost {
public:
    LoggingHost(std::shared_ptr<IMIDIBackend> backend, std::shared_ptr<FakeHost::State> state)
        : CMPHost(std::move(backend))
        , m_state(std::move(state))
    {
    }

    int32_t QueryInterface(CFUUIDBytes interfaceId, void** out) override
    {
        const QUuid asked = uuidOf(interfaceId);
        // Each switch that is off withholds just its own interface; any other request reaches the
        // real host.
        const bool withheld =
            (!m_state->offerPortList && asked == uuidOf(CFUUIDGetUUIDBytes(IMPPortListInterfaceID())))
            || (!m_state->offerPortUse && asked == uuidOf(CFUUIDGetUUIDBytes(IMPPortUseInterfaceID())))
            || (!m_state->offerContainer
                && asked == uuidOf(CFUUIDGetUUIDBytes(IConnectionPointContainerInterfaceID())));
        if (withheld) {
            if (out)
                *out = nullptr;
            return ResultCodes::kNoInterface;
        }
        return CMPHost::QueryInterface(interfaceId, out);
    }

    int32_t MPUsePort(uint32_t operation, CFUUIDBytes port, const uint16_t* suffix, CFUUIDBytes clientClass,
                      IUnknown* client, int32_t clientIndex) override
    {
        FakeHost::PortUseCall call;
        call.operation = operation;
        call.port = uuidOf(port);
        if (suffix)
            call.suffix = QString::fromUtf16(reinterpret_cast<const char16_t*>(suffix));
        call.clientClass = uuidOf(clientClass);
        call.client = client;
        call.clientIndex = clientIndex;
        // A refused acquire never reaches the real host, so no port is taken. Other operations
        // always pass through.
        call.answer = operation == kAcquire && m_state->refuseAcquire
                          ? ResultCodes::kFailure
                          : CMPHost::MPUsePort(operation, port, suffix, clientClass, client, clientIndex);
        // Locked only after the host answered, so the host's work does not run under the log
        // mutex.
        QMutexLocker lock(&m_state->lock);
        m_state->portUses.append(call);
        return call.answer;
    }

protected:
    int32_t adviseSink(IUnknown* sink, uint32_t* cookie) override
    {
        const int32_t answer = CMPHost::adviseSink(sink, cookie);
        QMutexLocker lock(&m_state->lock);
        // A caller without a cookie pointer is logged with cookie 0.
        m_state->advises.append({true, cookie ? *cookie : 0, answer});
        return answer;
    }
    int32_t unadviseSink(uint32_t cookie) override
    {
        const int32_t answer = CMPHost::unadviseSink(cookie);
        QMutexLocker lock(&m_state->lock);
        m_state->advises.append({false, cookie, answer});
        return answer;
    }
    void deliverNotification(IMPNotificationSink* sink, const tagMPMSG& message) override
    {
        {
            QMutexLocker lock(&m_state->lock);
            m_state->notifications.append({sink, uuidOf(message.messageId)});
        }
        CMPHost::deliverNotification(sink, message);
    }

private:
    std::shared_ptr<FakeHost::State> m_state;
};

class LoggingOutput : public CMPAsyncOutput {
public:
    LoggingOutput(std::shared_ptr<IMIDIBackend> backend, std::shared_ptr<FakeHost::State> state)
        : CMPAsyncOutput(std::move(backend))
        , m_state(std::move(state))
    {
    }

    // Plain sends come here too, so every send is logged once.
    int32_t MPSendTallied(const tagMPEVENT* events, uint32_t count, uint64_t tally) override
    {
        // With failSend the real output is skipped, so nothing is queued, yet each record is still
        // logged with the failure answer.
        const int32_t answer =
            m_state->failSend ? ResultCodes::kFailure : CMPAsyncOutput::MPSendTallied(events, count, tally);
        QMutexLocker lock(&m_state->lock);
        // A null events pointer logs nothing. The pointer is cleared in the copy so it cannot
        // dangle, and system-exclusive bytes are copied up to the record's length.
        for (uint32_t i = 0; events && i < count; ++i) {
            FakeHost::SentRecord record;
            record.event = events[i];
            record.event.sysexData = nullptr;
            if (events[i].kind == MPEVENT_SYSEX && events[i].sysexData)
                record.sysex = QByteArray(reinterpret_cast<const char*>(events[i].sysexData), int(events[i].length));
            record.answer = answer;
            m_state->sent.append(record);
        }
        return answer;
    }

private:
    std::shared_ptr<FakeHost::State> m_state;
};

} // namespace

// Delegates so the State exists before the public reference members bind to its atomics.
FakeHost::FakeHost()
    : FakeHost(std::make_shared<State>())
{
}

// Members initialise in declaration order: the switch references, the state, the loopback, then
// the host and output, then the input, which needs both the loopback and the host.
FakeHost::FakeHost(std::shared_ptr<State> state)
    : offerPortList(state->offerPortList)
    , offerPortUse(state->offerPortUse)
    , refuseAcquire(state->refuseAcquire)
    , failSend(state->failSend)
    , offerContainer(state->offerContainer)
    , m_state(state)
    , m_loopback(std::make_shared<CLoopbackMIDIBackend>())
    , m_host(new LoggingHost(m_loopback, state))
    , m_output(new LoggingOutput(m_loopback, state))
    , m_input(std::make_unique<CMPMidiInput>(m_loopback, m_host))
{
    // The observer captures the shared State, not the FakeHost, and copies fetched records as sent
    // records are copied.
    m_input->setFetchObserver([state](const tagMPEVENT& event) {
        FetchedRecord record{event, {}};
        record.event.sysexData = nullptr;
        if (event.kind == MPEVENT_SYSEX && event.sysexData)
            record.sysex = QByteArray(reinterpret_cast<const char*>(event.sysexData), int(event.length));
        QMutexLocker lock(&state->lock);
        state->fetched.append(record);
    });
    m_input->setLog([state](const QString& line) {
        QMutexLocker lock(&state->lock);
        state->log.append(line);
    });
}

FakeHost::~FakeHost()
{
    // The MIDI thread goes first: it may still hand input to a client or tell its sinks.
    m_input.reset();
    // Gives back only the fake host's own references; a component that took one keeps the object
    // alive.
    m_output->Release();
    m_host->Release();
}

bool FakeHost::attach(IUnknown* client)
{
    return m_input->attach(client);
}

void FakeHost::flushInput()
{
    m_input->flush();
}

// Output first, so queued messages reach the loopback before the input handles what came back.
void FakeHost::flushAll()
{
    m_output->flush();
    m_input->flush();
}

void FakeHost::rescanPorts()
{
    m_input->portsChanged();
}

// Each reader returns a copy taken under the lock, so a test may inspect it while host threads
// keep logging.
QVector<FakeHost::AdviseCall> FakeHost::advises() const
{
    QMutexLocker lock(&m_state->lock);
    return m_state->advises;
}

QVector<FakeHost::Notification> FakeHost::notifications() const
{
    QMutexLocker lock(&m_state->lock);
    return m_state->notifications;
}

QVector<FakeHost::FetchedRecord> FakeHost::fetchedRecords() const
{
    QMutexLocker lock(&m_state->lock);
    return m_state->fetched;
}

QStringList FakeHost::hostLog() const
{
    QMutexLocker lock(&m_state->lock);
    return m_state->log;
}

IUnknown* FakeHost::unknown() const
{
    return m_host->unknown();
}

IMPAsyncOutput* FakeHost::output() const
{
    return m_output;
}

void FakeHost::flush()
{
    m_output->flush();
}

QVector<FakeHost::PortUseCall> FakeHost::portUses() const
{
    QMutexLocker lock(&m_state->lock);
    return m_state->portUses;
}

QVector<FakeHost::SentRecord> FakeHost::sentRecords() const
{
    QMutexLocker lock(&m_state->lock);
    return m_state->sent;
}

// Clears the logs only; the switches keep their values.
void FakeHost::clearLogs()
{
    QMutexLocker lock(&m_state->lock);
    m_state->portUses.clear();
    m_state->sent.clear();
    m_state->advises.clear();
    m_state->notifications.clear();
    m_state->fetched.clear();
    m_state->log.clear();
}
