#include "CompISpecifyPropertyPages.h"

#include "ForwardCall.h"


using namespace ResultCodes;

CompISpecifyPropertyPages::CompISpecifyPropertyPages(IUnknown* outer)
    : TPlainComponentObject(outer)
{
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
