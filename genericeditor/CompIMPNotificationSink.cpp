#include "CompIMPNotificationSink.h"

#include "ForwardCall.h"

#include <HostIdentifiers.h>

using namespace ResultCodes;

CompIMPNotificationSink::CompIMPNotificationSink(IUnknown* outer)
    : TComponentObject<IMPNotificationSink>(outer, &CompIMPNotificationSink::NonDelegatingQueryInterface)
{
}

int32_t CompIMPNotificationSink::NonDelegatingQueryInterface(IUnknown* self, CFUUIDBytes interfaceId, void** out)
{
    return plainQuery(self, IMPNotificationSinkInterfaceID(), interfaceId, out);
}

int32_t CompIMPNotificationSink::Init_CompIMPNotificationSink()
{
    return kSuccess;
}

void CompIMPNotificationSink::Destroy_CompIMPNotificationSink()
{
    delete this;
}

void CompIMPNotificationSink::finalRelease()
{
    Destroy_CompIMPNotificationSink();
}

int32_t CompIMPNotificationSink::MPNotify(const tagMPMSG&)
{
    return forwardCall();
}
