#include "TInputOutput.h"

#include "CompIMPInitialise.h"

#include <HostIdentifiers.h>
#include <IMemAPI.h>
#include <NS_Utilities.h>
#include <ResultCodes.h>
#include <Z_GUID.h>

#include <QMutexLocker>

#include <algorithm>
#include <cstdlib>
#include <limits>

using namespace ResultCodes;

namespace {

// Shared by every proxy of the process, so the host can order the events of both proxies. Each
// event takes the next value; fetch_add keeps it consistent when proxies write from several
// threads at once.
std::atomic<uint64_t> s_sequence{0};

// The text the host shows beside the ports of the control surface's proxy.
const char16_t kRemoteSuffix[] = u"- Remote";

constexpr int kDirections = 2;

// The tally the calling thread counts its writes to one proxy on (countWrites): a thread of its
// own, so that what other threads write meanwhile (a knob) never counts on a dump's tally.
thread_local const TInputOutput* t_countingProxy = nullptr;
thread_local TMIDIProxyInOut::WriteTally* t_tally = nullptr;

// Asks the host for one of its interfaces; null when it has none.
template <class Interface>
Interface* queryHost(IUnknown* host, CFUUIDRef interfaceId)
{
    void* answer = nullptr;
    if (!host || host->QueryInterface(CFUUIDGetUUIDBytes(interfaceId), &answer) != kSuccess)
        return nullptr;
    return static_cast<Interface*>(answer);
}

} // namespace

TInputOutput::TInputOutput(CompIMPInitialise* owner, IMPAsyncOutput* output, int index)
    : m_pOwner(owner)
    , m_pOutput(output)
    , m_pPacing(queryHost<IMPOutputPacing>(output, IMPOutputPacingInterfaceID()))
    , m_index(index)
{
    updatePortInformation();
}

TInputOutput::~TInputOutput()
{
    IMPPortUse* portUse = nullptr;
    IMPPortList* portList = nullptr;
    {
        QMutexLocker lock(&m_lock);
        releasePort(1);
        releasePort(0);
        for (int direction = 0; direction < kDirections; ++direction)
            clearPorts(direction);
        std::swap(portUse, m_pPortUse);
        std::swap(portList, m_pPortList);
    }
    if (portUse)
        portUse->Release();
    if (portList)
        portList->Release();
    if (m_pPacing)
        m_pPacing->Release();
}

void TInputOutput::connect(IMemAPI& memAPI)
{
    m_pMemAPI = &memAPI;
}

// ---- Port lists ----------------------------------------------------------------------------------

void TInputOutput::clearPorts(int direction)
{
    tagMPPORTLIST& list = m_portList[direction];
    for (uint32_t i = 0; list.ports && i < list.count; ++i)
        std::free(list.ports[i].name);
    std::free(list.ports);
    list.count = 0;
    list.ports = nullptr;
    m_portMap[direction].clear();
}

void TInputOutput::updatePortInformation()
{
    // Read before the lock: the proxy never calls the component under it.
    IUnknown* host = m_pOwner ? m_pOwner->host() : nullptr;
    bool listed = false;
    {
        QMutexLocker lock(&m_lock);
        if (!m_pPortList)
            m_pPortList = queryHost<IMPPortList>(host, IMPPortListInterfaceID());
        listed = m_pPortList != nullptr;
    }
    if (listed) {
        for (int direction = 0; direction < kDirections; ++direction) {
            NS_Utilities::milisecondDelay(50);
            QMutexLocker lock(&m_lock);
            clearPorts(direction);
            m_selected[direction].number = 0;
            tagMPPORTLIST& list = m_portList[direction];
            m_pPortList->MPGetPorts(direction == 1, &list);
            for (uint32_t i = 0; list.ports && i < list.count; ++i) {
                const tagMPPORT& port = list.ports[i];
                const QString name =
                    port.name ? QString::fromUtf16(reinterpret_cast<const char16_t*>(port.name)) : QString();
                m_portMap[direction].insert(Z_GUID(port.identifier).toQUuid(),
                                            QStringLiteral("%1;%2").arg(port.number).arg(name));
            }
        }
    }
    QMutexLocker lock(&m_lock);
    if (!m_pPortUse)
        m_pPortUse = queryHost<IMPPortUse>(host, IMPPortUseInterfaceID());
}

uint32_t TInputOutput::referPort(const QUuid& identifier, int direction) const
{
    const tagMPPORTLIST& list = m_portList[direction];
    const Z_GUID wanted(identifier);
    for (uint32_t i = 0; list.ports && i < list.count; ++i) {
        if (Z_GUID(list.ports[i].identifier) == wanted)
            return list.ports[i].number;
    }
    return 0;
}

// ---- Port selection ------------------------------------------------------------------------------

int32_t TInputOutput::usePort(uint32_t operation, const QUuid& identifier, bool withSuffix)
{
    const uint16_t* suffix =
        withSuffix && m_index == 1 ? reinterpret_cast<const uint16_t*>(kRemoteSuffix) : nullptr;
    IUnknown* client = m_pOwner ? static_cast<IMPInitialise*>(m_pOwner) : nullptr;
    return m_pPortUse->MPUsePort(operation, Z_GUID(identifier).bytes(), suffix,
                                 Z_GUID(CompIMPInitialise::guid).bytes(), client, m_index - 1);
}

void TInputOutput::selectPort(const QUuid& identifier, int direction)
{
    const uint32_t number = referPort(identifier, direction);
    const bool found = number != 0;
    SelectedPort& selected = m_selected[direction];
    bool connected = selected.connected;
    if (!m_pPortUse) {
        connected = found;
    } else if (!connected) {
        if (found)
            connected = usePort(IMPPortUse::kAcquire, identifier, true) >= 0;
    } else if (found) {
        // The host keeps the client on a port of its own choosing if it refuses the change.
        if (identifier != selected.identifier)
            usePort(IMPPortUse::kChange, identifier, true);
    } else {
        usePort(IMPPortUse::kRelease, selected.identifier, true);
        connected = false;
    }
    selected.identifier = identifier;
    selected.connected = connected;
    selected.number = number;
}

int TInputOutput::selectPorts(const QUuid* identifiers, int)
{
    if (!identifiers)
        return 0;
    QMutexLocker lock(&m_lock);
    selectPort(identifiers[1], 1);
    selectPort(identifiers[0], 0);
    return 0;
}

void TInputOutput::releasePort(int direction)
{
    SelectedPort& selected = m_selected[direction];
    if (m_pPortUse && selected.connected)
        usePort(IMPPortUse::kRelease, selected.identifier, false);
    selected = SelectedPort();
}

QUuid TInputOutput::portIdentity(int direction)
{
    if (direction != 0 && direction != 1)
        return QUuid();
    QMutexLocker lock(&m_lock);
    return m_selected[direction].identifier;
}

uint32_t TInputOutput::portNumber(int direction) const
{
    if (direction != 0 && direction != 1)
        return 0;
    QMutexLocker lock(&m_lock);
    return m_selected[direction].number;
}

void TInputOutput::setReceiveChannelMessages(bool receive)
{
    m_receiveChannelMessages = receive;
}

bool TInputOutput::receiveChannelMessages()
{
    return m_receiveChannelMessages;
}

// ---- MIDI ----------------------------------------------------------------------------------------

int TInputOutput::write(int length, const void* data)
{
    WriteTally* tally = t_countingProxy == this ? t_tally : nullptr;
    enum class Reason { Other, NoPort, PortGone };
    const auto failed = [tally](Reason reason) {
        if (tally) {
            ++tally->failed;
            tally->noPort = tally->noPort || reason == Reason::NoPort;
            tally->portGone = tally->portGone || reason == Reason::PortGone;
        }
        return 0;
    };
    if (!m_pMemAPI.load() || !m_pOutput)
        return failed(Reason::Other);
    uint32_t port = 0;
    bool assigned = false;
    {
        QMutexLocker lock(&m_lock);
        port = m_selected[1].number;
        assigned = !m_selected[1].identifier.isNull();
    }
    // A port chosen but not listed (gone, or not yet back) is a port, not the lack of one.
    if (port == 0)
        return failed(assigned ? Reason::PortGone : Reason::NoPort);
    // Nothing to read: dropped like the other messages the proxy does not send.
    if (length <= 0 || !data)
        return 1;

    const auto* bytes = static_cast<const uint8_t*>(data);
    tagMPEVENT event;
    event.port = port;
    if (bytes[0] == 0xF0) {
        event.kind = MPEVENT_SYSEX;
        event.length = uint32_t(length - 1);
        event.sysexData = const_cast<uint8_t*>(bytes + 1);
    } else if (bytes[0] >= 0x80 && bytes[0] <= 0xEF && length <= 5) {
        event.kind = 32u << ((bytes[0] >> 4) - 0x8);
        event.channel = bytes[0] & 0x0F;
        std::copy(bytes + 1, bytes + length, event.data);
    } else {
        // Running status, system common and real-time bytes and over-long channel messages.
        return 1;
    }
    event.sequence = s_sequence.fetch_add(1);
    if (tally && tally->id == 0 && m_pPacing && m_pPacing->MPNewTally(&tally->id) != kSuccess)
        tally->id = 0;
    const int32_t result = tally && tally->id != 0 ? m_pPacing->MPSendTallied(&event, 1, tally->id)
                                                   : m_pOutput->MPSendEvents(&event, 1);
    return result == kSuccess ? 1 : failed(Reason::Other);
}

bool TInputOutput::portAvailable(int direction)
{
    // A selected port has a number only while the host lists it.
    return portNumber(direction) != 0;
}

void TInputOutput::countWrites(WriteTally* tally)
{
    t_countingProxy = tally ? this : nullptr;
    t_tally = tally;
}

unsigned TInputOutput::takeTally(WriteTally& tally)
{
    uint32_t refused = 0;
    if (tally.id != 0 && m_pPacing && m_pPacing->MPTakeTally(tally.id, &refused) != kSuccess)
        refused = 0;
    tally.id = 0;
    return tally.failed + refused;
}

int TInputOutput::writeDelay(int length)
{
    const uint32_t port = portNumber(1);
    int64_t micros = 0;
    if (!m_pPacing || port == 0 || m_pPacing->MPSendDelay(port, uint32_t(std::max(length, 0)), &micros) != kSuccess)
        return 0;
    // Rounded up: a wait of a few microseconds is still a wait.
    return int(std::min<int64_t>((micros + 999) / 1000, std::numeric_limits<int>::max()));
}

int TInputOutput::read(int length, const void* data, bool sysex, bool channelMessage)
{
    IMemAPI* memAPI = m_pMemAPI.load();
    if (!memAPI)
        return 0;
    return memAPI->MAPI_readMIDIFromPort(m_index, data, length, sysex, channelMessage) == kSuccess ? length : 0;
}

// ---- The port-list side --------------------------------------------------------------------------

void TInputOutput::Release()
{
    delete this;
}

QUuid TInputOutput::portIdentity(const QString& text, bool output)
{
    QMutexLocker lock(&m_lock);
    return m_portMap[output ? 1 : 0].key(text);
}

QString TInputOutput::portName(const QUuid& identifier)
{
    QMutexLocker lock(&m_lock);
    for (const QMap<QUuid, QString>& map : m_portMap) {
        const auto found = map.constFind(identifier);
        if (found != map.cend())
            return found.value();
    }
    return QStringLiteral("<unknown port name>");
}

int TInputOutput::numberOfPlugs(bool output)
{
    QMutexLocker lock(&m_lock);
    return int(m_portMap[output ? 1 : 0].size());
}

QMap<QUuid, QString> TInputOutput::plugs(bool output)
{
    QMutexLocker lock(&m_lock);
    return m_portMap[output ? 1 : 0];
}
