/*
 * Reports the component's single property page to the host: GetPages fills the counted array with
 * one identifier, CompIPropertyPage::guid, in memory from malloc.
 */
#include "CompISpecifyPropertyPages.h"

#include "CompIPropertyPage.h"

#include <ResultCodes.h>
#include <Z_GUID.h>

#include <cstdlib>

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
    // A null out-parameter is answered with kOutOfMemory.
    if (!pages)
        return kOutOfMemory;
    *pages = tagCAUUID{};
    auto* identifiers = static_cast<CFUUIDBytes*>(std::malloc(sizeof(CFUUIDBytes)));
    if (!identifiers)
        return kOutOfMemory;
    *identifiers = Z_GUID(CompIPropertyPage::guid).bytes();
    pages->cElems = 1;
    pages->pElems = identifiers;
    return kSuccess;
}
