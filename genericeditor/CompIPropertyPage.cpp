#include "CompIPropertyPage.h"

#include "ForwardCall.h"

using namespace ResultCodes;

CompIPropertyPage::CompIPropertyPage()
    : TPlainComponentObject(nullptr)
{
}

int32_t CompIPropertyPage::Init_CompIPropertyPage()
{
    return kSuccess;
}

void CompIPropertyPage::Destroy_CompIPropertyPage()
{
    delete this;
}

void CompIPropertyPage::finalRelease()
{
    Destroy_CompIPropertyPage();
}

int32_t CompIPropertyPage::SetPageSite(IPropertyPageSite*)
{
    return forwardCall();
}

int32_t CompIPropertyPage::Activate(quintptr, const tagRECT*, bool)
{
    return forwardCall();
}

int32_t CompIPropertyPage::Deactivate()
{
    return forwardCall();
}

int32_t CompIPropertyPage::GetPageInfo(tagPROPPAGEINFO* info)
{
    return forwardCall(info);
}

int32_t CompIPropertyPage::SetObjects(uint32_t, IUnknown**)
{
    return forwardCall();
}

int32_t CompIPropertyPage::Show(uint32_t)
{
    return forwardCall();
}

int32_t CompIPropertyPage::Move(const tagRECT*)
{
    return forwardCall();
}

int32_t CompIPropertyPage::IsPageDirty()
{
    return forwardCall();
}

int32_t CompIPropertyPage::Apply()
{
    return forwardCall();
}

int32_t CompIPropertyPage::Help(const uint16_t*)
{
    return forwardCall();
}

int32_t CompIPropertyPage::TranslateAccelerator(void** message)
{
    return forwardCall(message);
}

void CompIPropertyPage::removeUI() {}

void CompIPropertyPage::do_removeUI() {}
