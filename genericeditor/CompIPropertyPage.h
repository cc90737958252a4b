#pragma once

#include "CComponentObject.h"

#include <CForeignWindowWrapper.h>
#include <HostIdentifiers.h>

#include <OleInterfaces.h>

#include <QPointer>
#include <QUuid>

#include <atomic>

class CAppServer;
class CompIMPInitialise;
class CUserInterfaceServer;

// A page of the editor's user interface that the host embeds in one of its windows: a component
// object of its own, not aggregated, made with one reference. Activated, it wraps the host's window
// into a main window holding the component's workspace and menus; removed, it saves the open
// editor windows, closes them and lets go of the host's window. Window work runs on the GUI thread
// only: calls from other threads are posted there and answer 0 at once.
class CompIPropertyPage : public TPlainComponentObject<IPropertyPage, &IPropertyPageInterfaceID> {
public:
    // The page's class identifier, the one the host hands to the plug-in's factory to make a page
    // (the property-page interface's own identifier, which the factory answers).
    static constexpr QUuid guid{0xB196B28D, 0xBAB4, 0x101A, 0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07};
    // The page size the host is told before the page knows its component.
    static constexpr int32_t kInitialWidth = 996;
    static constexpr int32_t kInitialHeight = 716;

    CompIPropertyPage();

    int32_t Init_CompIPropertyPage();
    // The final release. Off the GUI thread, or while the page is still up, the posted removal
    // holds the page, and its release ends the page later on the GUI thread.
    void Destroy_CompIPropertyPage();

    int32_t SetPageSite(IPropertyPageSite* site) override;
    int32_t Activate(quintptr window, const tagRECT* rect, bool modal) override;
    int32_t Deactivate() override;
    int32_t GetPageInfo(tagPROPPAGEINFO* info) override;
    // Count 1 with an array: the page shows that component and holds a reference to it until it
    // forgets it (at the removal), since the host may release the component first.
    int32_t SetObjects(uint32_t count, IUnknown** objects) override;
    int32_t Show(uint32_t command) override;
    int32_t Move(const tagRECT* rect) override;
    int32_t IsPageDirty() override;
    int32_t Apply() override;
    int32_t Help(const uint16_t* helpDirectory) override;
    int32_t TranslateAccelerator(void** message) override;

    // Takes the page's windows down: saves the layout, closes the editors, deletes the wrapper and
    // forgets the component (a later activation needs a new SetObjects).
    int32_t removeUI();
    void do_removeUI();
    // The shown component's user-interface server, or null.
    CUserInterfaceServer* ui() const;
    CForeignWindowWrapper* wrapper() const { return m_pWrapper.data(); }

protected:
    void finalRelease() override;

private:
    ~CompIPropertyPage() override;

    // Lets go of the shown component (its reference with it).
    void forgetComponent();

    CAppServer* m_pAppServer = nullptr;
    QPointer<CForeignWindowWrapper> m_pWrapper;
    std::atomic<CompIMPInitialise*> m_pComponent{nullptr};
    // Set while a removal runs: closing dialogs lets the event loop run, which may bring another.
    bool m_removing = false;
};
