// The component's connection to the host: MPConnect, MPDisconnect, the port proxies they make and
// drop, and the document dirty flag.
#include "CompIMPInitialise.h"

#include "CUserInterfaceServer.h"
#include "CompIMPEventFilter.h"
#include "ConnectionPoints.h"
#include "EditorIPrefsQuery.h"
#include "TInputOutput.h"

#include <HostIdentifiers.h>
#include <IMemAPI.h>
#include <MemAPILock.h>
#include <PirelIMemAPI.h>
#include <ResultCodes.h>
#include <TDocuSaveLoad.h>

#include <QMutexLocker>
#include <QRecursiveMutex>

using namespace ResultCodes;

namespace {

// The only bit of the host's connection flags the component keeps.
constexpr uint32_t kKeptConnectFlags = 0x40;

CFUUIDBytes sinkInterface()
{
    return CFUUIDGetUUIDBytes(IMPNotificationSinkInterfaceID());
}

// Holds `next` (with a reference) in `held`, giving back the one it replaces.
template <class Interface>
void hold(Interface*& held, Interface* next)
{
    if (next)
        next->AddRef();
    Interface* previous = held;
    held = next;
    if (previous)
        previous->Release();
}

} // namespace

int32_t CompIMPInitialise::MPConnect(IUnknown* host, IMPAsyncOutput* output, _MPINITIALISE_MODE, uint32_t,
                                     uint32_t* flags)
{
    int32_t result = kSuccess;
    {
        QMutexLocker lock(m_pMutex.get());
        if (!host || !flags)
            return kInvalidArgument;
        *flags &= kKeptConnectFlags;
        if (m_pHost)
            MPDisconnect();
        hold(m_pHost, host);
        hold(m_pAsyncOutput, output);

        const bool hadMemAPI = m_pMemAPI != nullptr;
        result = obtainMemAPI();
        const bool obtained = !hadMemAPI && m_pMemAPI;
        // A connection after a disconnection finds the memory API but no proxies: it makes them
        // again, or the memory API would have no port to talk through. The add-ons are initialised
        // only with the memory API's arrival.
        if (m_pMemAPI && m_ioProxies.isEmpty())
            createProxies();
        if (obtained)
            initializeAddOnModules(ui());
    }

    // Outside the mutex: the host may reach the sink (and through it the component) at once.
    ConnectionAdvise(host, sinkInterface(), static_cast<IMPInitialise*>(this), true, &m_connectionCookie);
    if (result != kSuccess)
        releaseProxies();
    return result;
}

int32_t CompIMPInitialise::MPDisconnect()
{
    if (m_pHost && m_connectionCookie != 0)
        ConnectionUnadvise(m_pHost, sinkInterface(), static_cast<IMPInitialise*>(this), true, m_connectionCookie);
    m_connectionCookie = 0;
    hold<IMPAsyncOutput>(m_pAsyncOutput, nullptr);
    hold<IUnknown>(m_pHost, nullptr);
    releaseProxies();
    return kSuccess;
}

void CompIMPInitialise::createProxies()
{
    const int needed = m_pMemAPI->MAPI_proxiesNeeded();
    if (needed <= 0)
        return;
    // Made before the lock: each reads the host's port lists, which takes a while, and nobody sees
    // them until they are in the vectors.
    QVector<TInputOutput*> proxies;
    for (int index = 0; index < needed; ++index)
        proxies.append(new TInputOutput(this, m_pAsyncOutput, index));

    IClientServices* services = m_pUIServer.data();
    const MemAPILock lock(m_pMemAPI);
    m_ioProxies = proxies;
    QVector<TInputOutput*>& filtered = m_pEventFilter->proxies();
    filtered.fill(nullptr, needed);
    for (int index = 0; index < needed; ++index) {
        TInputOutput* proxy = proxies.at(index);
        m_pMemAPI->MAPI_associate(proxy, m_pPrefs, index, services);
        proxy->connect(*m_pMemAPI);
        filtered[index] = proxy;
    }
}

void CompIMPInitialise::releaseProxies()
{
    const auto drop = [this] {
        if (m_pEventFilter)
            m_pEventFilter->proxies().clear();
        QVector<TInputOutput*> proxies;
        proxies.swap(m_ioProxies);
        for (TInputOutput* proxy : proxies)
            proxy->Release();
    };
    if (!m_pMemAPI) {
        drop();
        return;
    }
    // The event filter walks its vector under this lock on the host's MIDI thread, and the memory
    // API writes to the proxies under it: neither is inside a proxy while they go.
    const MemAPILock lock(m_pMemAPI);
    const int needed = m_pMemAPI->MAPI_proxiesNeeded();
    for (int index = 0; index < needed; ++index)
        m_pMemAPI->MAPI_associate(nullptr, nullptr, index, nullptr);
    drop();
}

TInputOutput* CompIMPInitialise::inputOutput(int index)
{
    IMemAPI* api = m_pMemAPI;
    // Without a memory API no proxy was ever made.
    if (!api)
        return nullptr;
    const MemAPILock lock(api);
    return index >= 0 && index < m_ioProxies.size() ? m_ioProxies.at(index) : nullptr;
}

void CompIMPInitialise::forceUpdatePortInformationForAll()
{
    QMutexLocker lock(m_pMutex.get());
    if (!m_pMemAPI)
        return;
    const MemAPILock proxiesStay(m_pMemAPI);
    for (qsizetype index = m_ioProxies.size() - 1; index >= 0; --index)
        m_ioProxies.at(index)->updatePortInformation();
}

// ---- Document dirty flag -------------------------------------------------------------------------

NS_Utilities::TDocuSaveLoad* CompIMPInitialise::documentOf(IMemAPI* api)
{
    return api ? dynamic_cast<NS_Utilities::TDocuSaveLoad*>(api->MAPI_qself()) : nullptr;
}

void CompIMPInitialise::setDocumentDirty(bool dirty)
{
    QMutexLocker lock(m_pMutex.get());
    if (NS_Utilities::TDocuSaveLoad* document = documentOf(m_pMemAPI))
        document->DSL_setDocumentDirty(dirty);
}

bool CompIMPInitialise::documentDirty() const
{
    QMutexLocker lock(m_pMutex.get());
    const NS_Utilities::TDocuSaveLoad* document = documentOf(m_pMemAPI);
    return document && document->DSL_documentDirty();
}
