#pragma once

#include "CComponentObject.h"

#include <HostIdentifiers.h>

#include <MPInterfaces.h>

#include <QVector>

class IMemAPI;
class TInputOutput;

// The component's MIDI input (aggregated in CompIMPInitialise): the host's event queues arrive
// here for the port proxies: each event of a port that a proxy selected as its input goes to that
// proxy (system exclusive always, channel messages to a proxy that asked for them). It runs on the
// host's thread under the memory API's lock and never takes the component mutex.
class CompIMPEventFilter : public TPlainComponentObject<IMPEventFilter, &IMPEventFilterInterfaceID> {
public:
    explicit CompIMPEventFilter(IUnknown* outer);

    // Clears the cached memory-API pointer.
    int32_t Init_CompIMPEventFilter();
    void Destroy_CompIMPEventFilter();

    int32_t MPOnEvents(IMPEventQueue* queue, const tagMPQSTATUS& status) override;
    int32_t MPGetSupportedTimeFormats(_MPTIME_FORMAT* first, _MPTIME_FORMAT* second, uint32_t* mask) override;
    int32_t MPSetTimeFormat(_MPTIME_FORMAT format) override;

    // The same proxies at the same indices as the component's vector; not owned.
    QVector<TInputOutput*>& proxies() { return m_proxies; }

protected:
    void finalRelease() override;

private:
    ~CompIMPEventFilter() override = default;

    // The owner's memory API, taken on first use; not counted.
    IMemAPI* m_pMemAPI = nullptr;
    QVector<TInputOutput*> m_proxies;
};
