#pragma once

#include "CComponentObject.h"

#include <HostIdentifiers.h>

#include <MPInterfaces.h>

// The component's sink at the host's notification connection point (aggregated in
// CompIMPInitialise). A forward call so far.
class CompIMPNotificationSink : public TPlainComponentObject<IMPNotificationSink, &IMPNotificationSinkInterfaceID> {
public:
    explicit CompIMPNotificationSink(IUnknown* outer);

    int32_t Init_CompIMPNotificationSink();
    void Destroy_CompIMPNotificationSink();

    int32_t MPNotify(const tagMPMSG& message) override;

protected:
    void finalRelease() override;

private:
    ~CompIMPNotificationSink() override = default;
};
