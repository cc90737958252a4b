#include "CompIMPNotificationSink.h"

#include "ForwardCall.h"


using namespace ResultCodes;

CompIMPNotificationSink::CompIMPNotificationSink(IUnknown* outer)
    : TPlainComponentObject(outer)
{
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
