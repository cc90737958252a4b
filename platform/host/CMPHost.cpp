/*
 * Serves a client's port requests from a shared MIDI backend. MPGetPorts copies the backend's list
 * into malloc blocks, and MPUsePort checks which direction lists a port before it records the
 * client's use under m_lock. The record always pairs with a backend acquire or release. The nested
 * connection point shares the host's count and forwards Advise and Unadvise to adviseSink and
 * unadviseSink. notify takes a counted snapshot of the sinks under the lock and calls each one
 * after the lock is released.
 */
#include "CMPHost.h"

#include "HostIdentifiers.h"

#include <ResultCodes.h>

#include <QMutexLocker>

#include <algorithm>

#include <cstdlib>
#include <cstring>

using namespace ResultCodes;

namespace {

QUuid uuidOf(const CFUUIDBytes& bytes)
{
    return QUuid::fromRfc4122(QByteArrayView(bytes.bytes, sizeof(bytes.bytes)));
}

CFUUIDBytes bytesOf(const QUuid& uuid)
{
    CFUUIDBytes bytes{};
    const QByteArray rfc = uuid.toRfc4122();
    std::memcpy(bytes.bytes, rfc.constData(), sizeof(bytes.bytes));
    return bytes;
}

// A zero-terminated UTF-16 copy from malloc, as the receiver of a port list frees it.
uint16_t* mallocText(const QString& text)
{
    const size_t length = size_t(text.size());
    // One extra unit holds the terminator, so an empty name still gets a block holding just 0.
    auto* copy = static_cast<uint16_t*>(std::malloc((length + 1) * sizeof(uint16_t)));
    if (!copy)
        return nullptr;
    std::memcpy(copy, text.utf16(), length * sizeof(uint16_t));
    copy[length] = 0;
    return copy;
}

void freeList(tagMPPORTLIST* list)
{
    // Stops at `count`, the entries filled so far; an entry whose name copy failed holds null, and
    // freeing null does nothing.
    for (uint32_t i = 0; list->ports && i < list->count; ++i)
        std::free(list->ports[i].name);
    std::free(list->ports);
    list->count = 0;
    list->ports = nullptr;
}

} // namespace

// The host's one connection point, that of the notification sinks. It is part of the host and
// shares its count.
class CMPHost::ConnectionPoint final : public IConnectionPoint {
public:
    // The host pointer is not counted: the point lives exactly as long as its host, which deletes
    // it.
    explicit ConnectionPoint(CMPHost* host)
        : m_pHost(host)
    {
    }

    // Handed out directly by the container, never asked for.
    int32_t QueryInterface(CFUUIDBytes, void** out) override
    {
        if (out)
            *out = nullptr;
        return kNoInterface;
    }
    // Counting through the host keeps the host, and with it this point, alive while a client holds
    // the point.
    uint32_t AddRef() override { return m_pHost->AddRef(); }
    uint32_t Release() override { return m_pHost->Release(); }

    int32_t GetConnectionInterface(CFUUIDBytes* interfaceId) override
    {
        if (!interfaceId)
            return kInvalidArgument;
        *interfaceId = CFUUIDGetUUIDBytes(IMPNotificationSinkInterfaceID());
        return kSuccess;
    }
    int32_t GetConnectionPointContainer(IConnectionPointContainer** container) override
    {
        if (!container)
            return kInvalidArgument;
        m_pHost->AddRef();
        *container = m_pHost;
        return kSuccess;
    }
    int32_t Advise(IUnknown* sink, uint32_t* cookie) override { return m_pHost->adviseSink(sink, cookie); }
    int32_t Unadvise(uint32_t cookie) override { return m_pHost->unadviseSink(cookie); }
    int32_t EnumConnections(void** enumerator) override
    {
        if (enumerator)
            *enumerator = nullptr;
        return kNotImplemented;
    }

private:
    CMPHost* m_pHost;
};

CMPHost::CMPHost(std::shared_ptr<IMIDIBackend> backend)
    : m_backend(std::move(backend))
    , m_pPoint(new ConnectionPoint(this))
{
}

CMPHost::~CMPHost()
{
    for (const Advised& advised : m_advised)
        advised.sink->Release();
    // Deleted directly, because the point has no count of its own.
    delete m_pPoint;
}

int32_t CMPHost::QueryInterface(CFUUIDBytes interfaceId, void** out)
{
    if (!out)
        return kNoInterface;
    if (isInterface(interfaceId, IMPPortListInterfaceID()))
        *out = static_cast<IMPPortList*>(this);
    else if (isInterface(interfaceId, IMPPortUseInterfaceID()))
        *out = static_cast<IMPPortUse*>(this);
    else if (isInterface(interfaceId, IMPClientInfoInterfaceID()))
        *out = static_cast<IMPClientInfo*>(this);
    else if (isInterface(interfaceId, IConnectionPointContainerInterfaceID()))
        *out = static_cast<IConnectionPointContainer*>(this);
    else {
        *out = nullptr;
        return kNoInterface;
    }
    // On success the caller owns the reference added here; a null `out` gets kNoInterface and
    // nothing written.
    AddRef();
    return kSuccess;
}

uint32_t CMPHost::AddRef()
{
    return ++m_cRef;
}

uint32_t CMPHost::Release()
{
    const uint32_t count = --m_cRef;
    if (count == 0)
        delete this;
    return count;
}

int32_t CMPHost::MPGetPorts(bool output, tagMPPORTLIST* list)
{
    if (!list)
        return kInvalidArgument;
    // Cleared first, so a caller sees an empty list on failure or when the backend lists no ports.
    list->count = 0;
    list->ports = nullptr;
    const QVector<IMIDIBackend::Port> ports = m_backend->ports(output);
    if (ports.isEmpty())
        return kSuccess;
    // calloc zeroes the entries, so every name pointer starts null for freeList.
    list->ports = static_cast<tagMPPORT*>(std::calloc(size_t(ports.size()), sizeof(tagMPPORT)));
    if (!list->ports)
        return kOutOfMemory;
    for (const IMIDIBackend::Port& port : ports) {
        // `count` grows before the name is copied, so a failed copy is still inside the range
        // freeList walks.
        tagMPPORT& entry = list->ports[list->count++];
        entry.number = port.number;
        entry.identifier = bytesOf(port.identifier);
        entry.name = mallocText(port.name);
        if (!entry.name) {
            freeList(list);
            return kOutOfMemory;
        }
    }
    return kSuccess;
}

int32_t CMPHost::MPPortUseReserved1()
{
    return kNotImplemented;
}

int32_t CMPHost::MPPortUseReserved2()
{
    return kNotImplemented;
}

int32_t CMPHost::MPPortUseReserved3()
{
    return kNotImplemented;
}

int32_t CMPHost::MPPortUseReserved4()
{
    return kNotImplemented;
}

int CMPHost::directionOf(const QUuid& port) const
{
    // Inputs are searched before outputs, so a port listed in both directions answers 0.
    for (int direction = 0; direction < 2; ++direction) {
        for (const IMIDIBackend::Port& listed : m_backend->ports(direction == 1)) {
            if (listed.identifier == port)
                return direction;
        }
    }
    return -1;
}

int32_t CMPHost::MPUsePort(uint32_t operation, CFUUIDBytes port, const uint16_t* suffix, CFUUIDBytes clientClass,
                           IUnknown* client, int32_t clientIndex)
{
    const QUuid identifier = uuidOf(port);
    // A client is its object and its index together: one object with two indexes holds ports as
    // two clients.
    auto sameClient = [&](const PortUse& use) { return use.client == client && use.clientIndex == clientIndex; };

    // The backend is called under the host's lock (its own lock is a leaf below it), so its count
    // of acquisitions always matches the records kept here.
    if (operation == kRelease) {
        QMutexLocker lock(&m_lock);
        // Release matches on client and port alone, whatever the direction, and ends only the
        // first such use.
        for (int i = 0; i < m_inUse.size(); ++i) {
            if (sameClient(m_inUse.at(i)) && m_inUse.at(i).port == identifier) {
                const PortUse released = m_inUse.takeAt(i);
                m_backend->release(released.output, released.port);
                return kSuccess;
            }
        }
        return kFailure;
    }
    if (operation != kAcquire && operation != kChange)
        return kInvalidArgument;

    // The direction is looked up before the lock is taken; a port that neither direction lists
    // fails here, before anything is recorded.
    const int direction = directionOf(identifier);
    if (direction < 0)
        return kFailure;
    PortUse use;
    use.port = identifier;
    use.output = direction == 1;
    // With no suffix, `use.suffix` stays a null QString.
    if (suffix)
        use.suffix = QString::fromUtf16(reinterpret_cast<const char16_t*>(suffix));
    use.clientClass = uuidOf(clientClass);
    use.client = client;
    use.clientIndex = clientIndex;

    QMutexLocker lock(&m_lock);
    // A client holds one port per direction: acquiring again or changing replaces it.
    const auto held = std::find_if(m_inUse.begin(), m_inUse.end(), [&](const PortUse& kept) {
        return sameClient(kept) && kept.output == use.output;
    });
    // Change needs a port already held in that direction, while acquire without one appends a new
    // use.
    if (held == m_inUse.end() && operation == kChange)
        return kFailure;
    // The new port is taken before the old one is given back: a refused open leaves the client
    // with the port it had, and a port acquired again is never closed in between.
    if (!m_backend->acquire(use.output, use.port, use.suffix))
        return kFailure;
    if (held == m_inUse.end()) {
        m_inUse.append(use);
        return kSuccess;
    }
    // `held` is still valid: nothing was added to m_inUse between the search and here. The use
    // keeps its place in the list.
    const PortUse replaced = *held;
    *held = use;
    m_backend->release(replaced.output, replaced.port);
    return kSuccess;
}

QVector<CMPHost::PortUse> CMPHost::portsInUse() const
{
    QMutexLocker lock(&m_lock);
    // The caller gets a copy taken under the lock, so later changes do not reach it.
    return m_inUse;
}

// ---- Connection point ----------------------------------------------------------------------------

int32_t CMPHost::EnumConnectionPoints(void** enumerator)
{
    if (enumerator)
        *enumerator = nullptr;
    return kNotImplemented;
}

int32_t CMPHost::FindConnectionPoint(CFUUIDBytes interfaceId, IConnectionPoint** point)
{
    if (!point)
        return kInvalidArgument;
    if (!isInterface(interfaceId, IMPNotificationSinkInterfaceID())) {
        *point = nullptr;
        return kNoInterface;
    }
    // The same point each time, with a reference that counts on the host.
    m_pPoint->AddRef();
    *point = m_pPoint;
    return kSuccess;
}

int32_t CMPHost::adviseSink(IUnknown* sink, uint32_t* cookie)
{
    if (!sink || !cookie)
        return kInvalidArgument;
    *cookie = 0;
    void* asked = nullptr;
    // The reference QueryInterface added on success is the one the host keeps, and the destructor
    // or Unadvise gives it back.
    if (sink->QueryInterface(CFUUIDGetUUIDBytes(IMPNotificationSinkInterfaceID()), &asked) != kSuccess || !asked)
        return kNoInterface;
    QMutexLocker lock(&m_lock);
    *cookie = ++m_lastCookie;
    m_advised.append({*cookie, static_cast<IMPNotificationSink*>(asked)});
    return kSuccess;
}

int32_t CMPHost::unadviseSink(uint32_t cookie)
{
    IMPNotificationSink* sink = nullptr;
    {
        QMutexLocker lock(&m_lock);
        for (int i = 0; i < m_advised.size(); ++i) {
            if (m_advised.at(i).cookie == cookie) {
                // The sink is removed under the lock, but released only after the lock is gone.
                sink = m_advised.takeAt(i).sink;
                break;
            }
        }
    }
    if (!sink)
        return kFailure;
    // Outside the lock: this may be the sink's last reference.
    sink->Release();
    return kSuccess;
}

void CMPHost::deliverNotification(IMPNotificationSink* sink, const tagMPMSG& message)
{
    sink->MPNotify(message);
}

int CMPHost::notify(const tagMPMSG& message)
{
    QVector<IMPNotificationSink*> sinks;
    {
        QMutexLocker lock(&m_lock);
        // Each sink gets a reference for the snapshot, so one unadvised while it is being told
        // stays alive until the Release below.
        for (const Advised& advised : m_advised) {
            advised.sink->AddRef();
            sinks.append(advised.sink);
        }
    }
    for (IMPNotificationSink* sink : sinks) {
        // Virtual, so a subclass can change how one sink is told.
        deliverNotification(sink, message);
        sink->Release();
    }
    // Counts the snapshot, including any sink unadvised while the others were told.
    return int(sinks.size());
}

int CMPHost::adviseCount() const
{
    QMutexLocker lock(&m_lock);
    return int(m_advised.size());
}
