#pragma once

#include "CComponentObject.h"

#include <HostIdentifiers.h>

#include <OleInterfaces.h>

// Tells the host which property page the component has (aggregated in CompIMPInitialise): one,
// CompIPropertyPage, in an array from malloc that the host frees.
class CompISpecifyPropertyPages : public TPlainComponentObject<ISpecifyPropertyPages, &ISpecifyPropertyPagesInterfaceID> {
public:
    explicit CompISpecifyPropertyPages(IUnknown* outer);

    int32_t Init_CompISpecifyPropertyPages();
    void Destroy_CompISpecifyPropertyPages();

    int32_t GetPages(tagCAUUID* pages) override;

protected:
    void finalRelease() override;

private:
    ~CompISpecifyPropertyPages() override = default;
};
