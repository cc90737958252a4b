#include "CompISpecifyPropertyPages.h"

#include "ForwardCall.h"

#include <HostIdentifiers.h>

using namespace ResultCodes;

CompISpecifyPropertyPages::CompISpecifyPropertyPages(IUnknown* outer)
    : TComponentObject<ISpecifyPropertyPages>(outer, &CompISpecifyPropertyPages::NonDelegatingQueryInterface)
{
}

int32_t CompISpecifyPropertyPages::NonDelegatingQueryInterface(IUnknown* self, CFUUIDBytes interfaceId, void** out)
{
    return plainQuery(self, ISpecifyPropertyPagesInterfaceID(), interfaceId, out);
}

int32_t CompISpecifyPropertyPages::Init_CompISpecifyPropertyPages()
{
    return kSuccess;
}

void CompISpecifyPropertyPages::Destroy_CompISpecifyPropertyPages()
{
    delete this;
}

void CompISpecifyPropertyPages::finalRelease()
{
    Destroy_CompISpecifyPropertyPages();
}

int32_t CompISpecifyPropertyPages::GetPages(tagCAUUID* pages)
{
    if (pages)
        *pages = tagCAUUID{};
    return forwardCall();
}
