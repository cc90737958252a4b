/*
 * Advises and unadvises sinks at the host's connection points. Each point is found through the
 * host's IConnectionPointContainer, and both interfaces are released after use. With holdReference
 * false, ConnectionAdvise releases one sink reference once advising succeeds. ConnectionUnadvise
 * adds that reference back before unadvising and drops it again only if unadvising fails.
 */
#include "ConnectionPoints.h"

#include <HostIdentifiers.h>
#include <OleInterfaces.h>
#include <ResultCodes.h>

#include <functional>

namespace {

// Runs `use` on the host's point for `interfaceId`; false when the host has no container or no
// such point. Both are released afterwards.
bool withConnectionPoint(IUnknown* host, CFUUIDBytes interfaceId, const std::function<bool(IConnectionPoint&)>& use)
{
    void* asked = nullptr;
    if (!host
        || host->QueryInterface(CFUUIDGetUUIDBytes(IConnectionPointContainerInterfaceID()), &asked)
               != ResultCodes::kSuccess
        || !asked)
        return false;
    auto* container = static_cast<IConnectionPointContainer*>(asked);
    IConnectionPoint* point = nullptr;
    bool done = false;
    if (container->FindConnectionPoint(interfaceId, &point) == ResultCodes::kSuccess && point) {
        done = use(*point);
        // The point is released only when one was found; the container is released in every case
        // where it was obtained.
        point->Release();
    }
    container->Release();
    return done;
}

} // namespace

bool ConnectionAdvise(IUnknown* host, CFUUIDBytes interfaceId, IUnknown* sink, bool holdReference,
                      uint32_t* cookie)
{
    const bool advised = withConnectionPoint(host, interfaceId, [&](IConnectionPoint& point) {
        return point.Advise(sink, cookie) == ResultCodes::kSuccess;
    });
    if (advised && !holdReference && sink)
        sink->Release();
    return advised;
}

bool ConnectionUnadvise(IUnknown* host, CFUUIDBytes interfaceId, IUnknown* sink, bool holdReference,
                        uint32_t cookie)
{
    // The reference is added before Unadvise, so the point's release of the sink during unadvising
    // is balanced.
    if (!holdReference && sink)
        sink->AddRef();
    const bool unadvised = withConnectionPoint(host, interfaceId, [&](IConnectionPoint& point) {
        return point.Unadvise(cookie) == ResultCodes::kSuccess;
    });
    if (!holdReference && sink && !unadvised)
        sink->Release();
    return unadvised;
}
