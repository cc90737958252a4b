#pragma once

#include "CComponentObject.h"

#include <HostIdentifiers.h>

#include <MPInterfaces.h>

class CompIMPInitialise;
class QObject;

// The component's sink at the host's notification connection point (aggregated in
// CompIMPInitialise). A change of the host's MIDI ports makes every port proxy read its lists
// again and select its ports anew, always on the GUI thread; every other notification goes to the
// memory API.
class CompIMPNotificationSink : public TPlainComponentObject<IMPNotificationSink, &IMPNotificationSinkInterfaceID> {
public:
    explicit CompIMPNotificationSink(IUnknown* outer);

    int32_t Init_CompIMPNotificationSink();
    void Destroy_CompIMPNotificationSink();

    // On the GUI thread the ports change is handled before the answer; from any other thread it is
    // posted there and the answer is 1 at once.
    int32_t MPNotify(const tagMPMSG& message) override;

    // Refreshes every port proxy's lists and selects its ports again, so that a port still listed
    // keeps its selection under its new number and a port that has gone is released. Holds the
    // component mutex and the memory API's lock throughout, so no proxy goes during its refresh.
    // 1 without an owner component or a proxy, 0 once at least one proxy was refreshed.
    int32_t doPortsChanged();
    // The posted half of a ports change from a host thread (GUI thread): runs doPortsChanged on the
    // wrapped sink and deletes the wrapper.
    static void doPortsChanged_bridge(QObject* wrapper);

protected:
    void finalRelease() override;

private:
    ~CompIMPNotificationSink() override = default;

    CompIMPInitialise* owner() const;
};
