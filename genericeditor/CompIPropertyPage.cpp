/*
 * Implements the editor page that the host embeds. SetObjects gives the page a counted reference
 * to one CompIMPInitialise. Activate wraps the host's window in a CForeignWindowWrapper holding
 * the component's workspace and menus; Show, Move and Deactivate then act on that wrapper, and
 * removeUI tears it down and forgets the component. Window calls that arrive off the GUI thread
 * are posted as marshalled parameter objects. The component pointer is atomic and only swapped by
 * exchange, and the wrapper is a QPointer that reads null once the wrapper is deleted. Each
 * initialised page holds the application server and raises g_cComponents.
 */
#include "CompIPropertyPage.h"

#include "CUserInterfaceServer.h"
#include "CompIMPInitialise.h"
#include "ComponentFramework.h"
#include "TSimpleMarshaller.h"

#include <CForeignWindowWrapper.h>
#include <IMemAPI.h>
#include <NS_Utilities.h>
#include <ResultCodes.h>

#include <QCoreApplication>
#include <QMdiArea>
#include <QMenuBar>

using namespace ResultCodes;

namespace {

const QString kPageTitle = QStringLiteral("PIREL-VORN (Multi)");

} // namespace

CompIPropertyPage::CompIPropertyPage()
    : TPlainComponentObject(nullptr)
{
}

CompIPropertyPage::~CompIPropertyPage()
{
    forgetComponent();
}

int32_t CompIPropertyPage::Init_CompIPropertyPage()
{
    // The server is held until TerminateFramework in the final teardown, and the count raised
    // below is lowered only by the post routine registered there.
    m_pAppServer = InitializeFramework();
    m_removing = false;
    InterlockedExchangeAdd(&g_cComponents, 1);
    return kSuccess;
}

void CompIPropertyPage::Destroy_CompIPropertyPage()
{
    if (!NS_Utilities::mainThreadRunning()) {
        // The posted removal holds the page and its release ends it on the GUI thread, perhaps
        // before this thread gets here again: the page is not looked at after the posting.
        removeUI();
        return;
    }
    removeUI();
    // If the removal's work left a reference taken, the page stays and a later release ends it.
    if (refCount() != 0)
        return;
    // The server is copied out because the page is deleted before the server is given back.
    CAppServer* const server = m_pAppServer;
    delete this;
    // A page made without its initialisation never raised the count.
    if (server)
        qAddPostRoutine(lowerComponentCount);
    TerminateFramework(server);
}

void CompIPropertyPage::finalRelease()
{
    Destroy_CompIPropertyPage();
}

void CompIPropertyPage::forgetComponent()
{
    // exchange lets go of the component exactly once, even when SetObjects and a removal both
    // reach for it.
    if (CompIMPInitialise* component = m_pComponent.exchange(nullptr))
        component->Release();
}

CUserInterfaceServer* CompIPropertyPage::ui() const
{
    const CompIMPInitialise* component = m_pComponent.load();
    return component ? component->ui() : nullptr;
}

int32_t CompIPropertyPage::SetPageSite(IPropertyPageSite*)
{
    return kSuccess;
}

int32_t CompIPropertyPage::Activate(quintptr window, const tagRECT* rect, bool)
{
    if (!NS_Utilities::mainThreadRunning()) {
        // Without a rectangle the GUI thread would do nothing either.
        if (!rect)
            return kSuccess;
        // The rectangle is copied by value into the posted parameters.
        return (new IPropertyPage_Activate_params(this, window, *rect))->post(&IPropertyPage_Activate_params::marshall);
    }
    CompIMPInitialise* component = m_pComponent.load();
    // Activation before SetObjects, or while a wrapper already exists, does nothing and still
    // answers kSuccess.
    if (!component || m_pWrapper || !rect)
        return kSuccess;
    const QPoint position(rect->left, rect->top);
    // Example: left 10, top 20, right 1006, bottom 736 give position (10, 20) and size 996 by 716.
    const QSize size(rect->right - rect->left, rect->bottom - rect->top);
    auto* wrapper = new CForeignWindowWrapper(window, &position, &size);
    // The wrapper is kept even without a UI server, so further activations do nothing until
    // removeUI deletes it.
    m_pWrapper = wrapper;
    CUserInterfaceServer* server = component->ui();
    if (!server)
        return kSuccess;
    QMdiArea* area = component->workspace(wrapper);
    wrapper->setCentralWidget(area);
    server->UI_assignContext(wrapper->menuBar(), area);
    component->createUIElements(server);
    // The menus may have let the event loop run.
    if (m_pWrapper) {
        m_pWrapper->show();
        area->show();
    }
    return kSuccess;
}

int32_t CompIPropertyPage::Deactivate()
{
    removeUI();
    return kSuccess;
}

int32_t CompIPropertyPage::GetPageInfo(tagPROPPAGEINFO* info)
{
    if (!info)
        return kInvalidArgument;
    const CompIMPInitialise* component = m_pComponent.load();
    info->cb = 28;
    info->pszTitle = CreateOLEString(kPageTitle);
    // Before SetObjects the host is told the initial size; afterwards it gets the component's page
    // size, which Move stores.
    info->size.cx = component ? component->pageWidth() : kInitialWidth;
    info->size.cy = component ? component->pageHeight() : kInitialHeight;
    info->pszDocString = CreateOLEString(QString());
    info->pszHelpFile = CreateOLEString(QString());
    info->dwHelpContext = 0;
    return kSuccess;
}

int32_t CompIPropertyPage::SetObjects(uint32_t count, IUnknown** objects)
{
    // A call with any count other than 1 is accepted but leaves the shown component unchanged.
    if (!objects || count != 1)
        return kSuccess;
    auto* component = dynamic_cast<CompIMPInitialise*>(objects[0]);
    // The new reference is taken before the old one is released, so passing the same component
    // again never drops it to zero; an object that is not a CompIMPInitialise clears the shown
    // component.
    if (component)
        component->AddRef();
    if (CompIMPInitialise* previous = m_pComponent.exchange(component))
        previous->Release();
    return kSuccess;
}

int32_t CompIPropertyPage::Show(uint32_t command)
{
    if (!NS_Utilities::mainThreadRunning())
        return (new IPropertyPage_Show_params(this, command))->post(&IPropertyPage_Show_params::marshall);
    // Before an activation, or after a removal, there is no wrapper and Show answers kUnexpected.
    if (!m_pWrapper)
        return kUnexpected;
    // Command 0 hides the page, 1 and 5 show it and reload the saved UI state, and any other
    // command is rejected.
    switch (command) {
    case 0:
        m_pWrapper->hide();
        return kSuccess;
    case 1:
    case 5:
        m_pWrapper->show();
        if (CUserInterfaceServer* server = ui())
            server->UI_loadUIState();
        return kSuccess;
    default:
        return kInvalidArgument;
    }
}

int32_t CompIPropertyPage::Move(const tagRECT* rect)
{
    // The null check comes before posting because posting copies the rectangle's contents.
    if (!rect)
        return kSuccess;
    if (!NS_Utilities::mainThreadRunning())
        return (new IPropertyPage_Move_params(this, *rect))->post(&IPropertyPage_Move_params::marshall);
    const int32_t width = rect->right - rect->left;
    const int32_t height = rect->bottom - rect->top;
    if (CompIMPInitialise* component = m_pComponent.load())
        component->setPageSize(width, height);
    if (m_pWrapper)
        m_pWrapper->resize(width, height);
    return kSuccess;
}

int32_t CompIPropertyPage::IsPageDirty()
{
    return kSuccess;
}

int32_t CompIPropertyPage::Apply()
{
    return kSuccess;
}

int32_t CompIPropertyPage::Help(const uint16_t*)
{
    return kSuccess;
}

int32_t CompIPropertyPage::TranslateAccelerator(void**)
{
    return kNotImplemented;
}

int32_t CompIPropertyPage::removeUI()
{
    if (!NS_Utilities::mainThreadRunning())
        return (new IPropertyPage_removeUI_params(this))->post(&IPropertyPage_removeUI_params::marshall);
    // A removal that the running one let in through the event loop: the running one finishes the
    // work, and must still find the wrapper and the component it is taking down.
    if (m_removing)
        return kSuccess;
    do_removeUI();
    // When the wrapper is already gone, data() is null and the delete does nothing.
    delete m_pWrapper.data();
    forgetComponent();
    return kSuccess;
}

void CompIPropertyPage::do_removeUI()
{
    // The flag is cleared again before this block ends, so a removal after a later activation runs
    // in full.
    if (!m_removing && m_pWrapper) {
        m_removing = true;
        CompIMPInitialise* component = m_pComponent.load();
        IMemAPI* api = component ? component->memAPI() : nullptr;
        // The memory API ignores intermediate changes while the windows are closed and is set back
        // at the end of the block.
        if (api)
            api->MAPI_setIgnoreIntermediateChanges(true);
        m_pWrapper->hide();
        if (CUserInterfaceServer* server = ui()) {
            server->destroyHiddenWindows();
            // The layout is saved before doCloseAllWindows, while the editor windows are still
            // open.
            server->UI_saveUIState();
            server->doCloseAllWindows();
            server->UI_assignContext(nullptr, nullptr);
        }
        if (component) {
            component->doNotifyAboutUIEvent(1);
            component->workspace(nullptr);
        }
        if (api)
            api->MAPI_setIgnoreIntermediateChanges(false);
        m_removing = false;
    }
    // The wrapper is detached from the host's window whenever it is still attached, even when the
    // block above was skipped.
    if (m_pWrapper && m_pWrapper->isAttached())
        m_pWrapper->mySetParent(0, nullptr, nullptr, false);
}
