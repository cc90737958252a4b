#include "CompIMPEventFilter.h"

#include "ForwardCall.h"


using namespace ResultCodes;

CompIMPEventFilter::CompIMPEventFilter(IUnknown* outer)
    : TPlainComponentObject(outer)
{
}

int32_t CompIMPEventFilter::Init_CompIMPEventFilter()
{
    m_pMemAPI = nullptr;
    return kSuccess;
}

void CompIMPEventFilter::Destroy_CompIMPEventFilter()
{
    delete this;
}

void CompIMPEventFilter::finalRelease()
{
    Destroy_CompIMPEventFilter();
}

int32_t CompIMPEventFilter::MPOnEvents(IMPEventQueue*, const tagMPQSTATUS&)
{
    return forwardCall();
}

int32_t CompIMPEventFilter::MPGetSupportedTimeFormats(_MPTIME_FORMAT* first, _MPTIME_FORMAT* second, uint32_t* mask)
{
    return forwardCall(first, second, mask);
}

int32_t CompIMPEventFilter::MPSetTimeFormat(_MPTIME_FORMAT)
{
    return forwardCall();
}
