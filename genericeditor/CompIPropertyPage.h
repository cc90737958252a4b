#pragma once

#include "CComponentObject.h"

#include <HostIdentifiers.h>

#include <OleInterfaces.h>

// A page of the editor's user interface that the host embeds in one of its windows: a component
// object of its own, not aggregated, made with one reference. A forward call so far: every host
// operation answers 0x80000001 and the removal does nothing.
class CompIPropertyPage : public TPlainComponentObject<IPropertyPage, &IPropertyPageInterfaceID> {
public:
    CompIPropertyPage();

    int32_t Init_CompIPropertyPage();
    void Destroy_CompIPropertyPage();

    int32_t SetPageSite(IPropertyPageSite* site) override;
    int32_t Activate(quintptr window, const tagRECT* rect, bool modal) override;
    int32_t Deactivate() override;
    int32_t GetPageInfo(tagPROPPAGEINFO* info) override;
    int32_t SetObjects(uint32_t count, IUnknown** objects) override;
    int32_t Show(uint32_t command) override;
    int32_t Move(const tagRECT* rect) override;
    int32_t IsPageDirty() override;
    int32_t Apply() override;
    int32_t Help(const uint16_t* helpDirectory) override;
    int32_t TranslateAccelerator(void** message) override;

    // Takes the page's windows down: saves the layout, closes the editors, detaches from the host.
    void removeUI();
    void do_removeUI();

protected:
    void finalRelease() override;

private:
    ~CompIPropertyPage() override = default;
};
