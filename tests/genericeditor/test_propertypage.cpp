/*
 * Tests the property page that the plug-in's factory makes for a component: activation into a host
 * widget, show, move, deactivation, final release and the page information it reports. makePage
 * builds the component with its add-on fixtures, shows a plain host widget and hands the component
 * to a new page through SetObjects. It also hooks the memory API's UI-event callback so that the
 * state at event 1 is recorded. Calls go straight to the page or, through on(), run on a
 * HostThread whose posted work is flushed afterwards, so the same checks cover both threads.
 * TearDown releases any page still held and flushes deferred deletes before the host window and
 * the workspace fixture go.
 */
#include "FakeHost.h"
#include "WorkspaceFixture.h"

#include <CAppServer.h>
#include <CForeignWindowWrapper.h>
#include <CompIPropertyPage.h>
#include <HostIdentifiers.h>
#include <OleInterfaces.h>
#include <Z_GUID.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPointer>
#include <QWidget>

#include <cstdlib>
#include <cstring>
#include <functional>

using namespace ResultCodes;

namespace {

// Reads a page string the page allocated as UTF-16. A null pointer becomes "<null>" so that a
// missing string cannot pass for an empty one: QString() and an empty QString compare equal.
QString fromOLE(const uint16_t* text)
{
    return text ? QString::fromUtf16(reinterpret_cast<const char16_t*>(text)) : QStringLiteral("<null>");
}

// A component with the windows fixture and two menu fixtures (listed in that order: A, B, windows), shown in a page that the plug-in's
// factory made, inside a host window that is a plain widget. The page's calls go in on the GUI
// thread or, for the `host` variants, on a host thread of their own.
class PropertyPageTest : public WorkspaceFixtureTest {
protected:
    void makePage(const QStringList& fixtures = {kMenusA, kWindows, kMenusB})
    {
        makeWithAddOns(fixtures);
        // An ASSERT inside makeWithAddOns only returns from that helper, so the fatal failure is
        // checked here before m_component is used.
        if (HasFatalFailure())
            return;
        // The component is captured by value so the hook can still reach the workspace after a
        // test has moved m_component out, as the release tests do. It reads state only while
        // m_hostPage is set, because those tests clear m_hostPage before releasing the page.
        m_factory.api.onUiEvent = [this, component = m_component](unsigned event) {
            AddOnLog::record(QStringLiteral("memory API"), nullptr, QStringLiteral("GP_uiEvent"), {quintptr(event)});
            // Only while the test holds the page (and with it the component).
            if (event == 1 && m_hostPage) {
                // Both recorded values start at true and -1. Seeing false and 0 later proves the
                // wrapper was hidden and every frame closed before event 1 reached the memory API.
                wrapperShownAtEvent1 = m_hostPage->wrapper() && m_hostPage->wrapper()->isVisible();
                windowsAtEvent1 = openFrames(component->workspace());
            }
        };
        m_hostWindow = std::make_unique<QWidget>();
        m_hostWindow->resize(1200, 900);
        m_hostWindow->show();
        // MyFactoryFunction answers an IUnknown. The cast fails to null if the made object is not
        // a CompIPropertyPage, and the ASSERT then stops the helper.
        m_hostPage = dynamic_cast<CompIPropertyPage*>(MyFactoryFunction(kCFAllocatorDefault, IPropertyPageInterfaceID()));
        ASSERT_NE(m_hostPage, nullptr);
        // Going through the IMPInitialise base fixes which IUnknown the page receives for the
        // component.
        IUnknown* objects[] = {static_cast<IMPInitialise*>(m_component)};
        EXPECT_EQ(m_hostPage->SetObjects(1, objects), kSuccess);
    }
    void TearDown() override
    {
        // The page is released and its deferred deletions flushed while the host window still
        // exists, since the wrapper is a child of that window.
        if (m_hostPage)
            m_hostPage->Release();
        flushDeletes();
        m_hostWindow.reset();
        WorkspaceFixtureTest::TearDown();
    }
    // The frames neither closed nor hidden.
    static qsizetype openFrames(const QMdiArea* area)
    {
        // -1 stands for "no workspace at all", so it stays distinct from a workspace with zero
        // open frames.
        if (!area)
            return -1;
        qsizetype open = 0;
        for (const QMdiSubWindow* frame : area->subWindowList())
            open += frame->isHidden() ? 0 : 1;
        return open;
    }
    // Activate takes the parent as an integer handle: here the host widget's address.
    quintptr hostHandle() const { return quintptr(m_hostWindow.get()); }
    // Runs `call` on the GUI thread or on a host thread, then lets the posted calls run.
    int32_t on(bool host, const std::function<int32_t()>& call)
    {
        // Stays -1 if the host thread never ran the call.
        int32_t answer = -1;
        // A call on the GUI thread runs directly and posted events are not flushed.
        if (!host)
            return call();
        {
            // The thread lives in its own scope so that it is finished before posted events are
            // sent and the answer is read.
            HostThread thread([&] { answer = call(); });
            EXPECT_TRUE(thread.waitPumping());
        }
        QCoreApplication::sendPostedEvents();
        return answer;
    }
    // The default rectangle gives the wrapper QRect(10, 20, 800, 600): left and top as given,
    // width 810 - 10 = 800, height 620 - 20 = 600.
    int32_t activate(bool host = false, tagRECT rect = {10, 20, 810, 620})
    {
        return on(host, [this, rect] { return m_hostPage->Activate(hostHandle(), &rect, false); });
    }
    // Only GP_uiEvent entries are kept, as "library:event" in log order, for example "memory
    // API:1".
    QStringList uiEvents() const
    {
        QStringList events;
        for (const AddOnLog::Entry& entry : AddOnLog::entries()) {
            if (entry.call == QLatin1String("GP_uiEvent"))
                events << QStringLiteral("%1:%2").arg(entry.library).arg(entry.arguments.value(0));
        }
        return events;
    }
    QStringList shownTitles() const
    {
        QStringList titles;
        // A frame counts only when the frame and its widget are both visible. Sorting makes the
        // list independent of opening order.
        for (const QMdiSubWindow* frame : workspace()->subWindowList()) {
            if (frame->widget() && frame->isVisible() && frame->widget()->isVisible())
                titles << frame->widget()->windowTitle();
        }
        titles.sort();
        return titles;
    }

    // Gives the component to a page (a new one when `fresh`), activates and shows it.
    void makeSecondPage(bool fresh = true)
    {
        // A fresh page needs the slot empty; otherwise the page already held is reused with the
        // same component. The log is cleared after activation so that only the Show's own calls
        // remain.
        if (fresh) {
            ASSERT_EQ(m_hostPage, nullptr);
            m_hostPage = dynamic_cast<CompIPropertyPage*>(MyFactoryFunction(kCFAllocatorDefault, IPropertyPageInterfaceID()));
            ASSERT_NE(m_hostPage, nullptr);
        }
        IUnknown* objects[] = {static_cast<IMPInitialise*>(m_component)};
        ASSERT_EQ(m_hostPage->SetObjects(1, objects), kSuccess);
        ASSERT_EQ(activate(), kSuccess);
        AddOnLog::clear();
        ASSERT_EQ(m_hostPage->Show(1), kSuccess);
    }

    std::unique_ptr<QWidget> m_hostWindow;
    CompIPropertyPage* m_hostPage = nullptr;
    bool wrapperShownAtEvent1 = true;
    qsizetype windowsAtEvent1 = -1;
};

// The parameter is true when the page's calls run on a host thread.
class PropertyPageThreadTest : public PropertyPageTest, public ::testing::WithParamInterface<bool> {
protected:
    // A poster off the GUI thread gets 0, or the answer itself when the GUI thread ran the call
    // before the poster asked.
    void expectAnswer(int32_t answer, int32_t onTheGuiThread) const
    {
        // On the GUI thread the exact answer is required.
        if (GetParam())
            EXPECT_TRUE(answer == kSuccess || answer == onTheGuiThread) << answer;
        else
            EXPECT_EQ(answer, onTheGuiThread);
    }
};

} // namespace

// ---- Activation --------------------------------------------------------------------------------------

TEST_P(PropertyPageThreadTest, Activate_PutsTheWorkspaceIntoTheWrapperWithTheMenus)
{
    makePage();
    ASSERT_NE(m_hostPage, nullptr);
    AddOnLog::clear();
    EXPECT_EQ(activate(GetParam()), kSuccess);

    CForeignWindowWrapper* wrapper = m_hostPage->wrapper();
    ASSERT_NE(wrapper, nullptr);
    EXPECT_TRUE(wrapper->isAttached());
    EXPECT_EQ(wrapper->parentWidget(), m_hostWindow.get());
    // The default activation rectangle, traced at activate().
    EXPECT_EQ(wrapper->geometry(), QRect(10, 20, 800, 600));
    EXPECT_TRUE(wrapper->isVisible());
    ASSERT_NE(workspace(), nullptr);
    EXPECT_EQ(wrapper->centralWidget(), workspace());
    EXPECT_EQ(workspace()->objectName(), QStringLiteral("PIREL-VORN (Multi)"));
    EXPECT_TRUE(workspace()->isVisible());
    EXPECT_EQ(server()->menuBar(), wrapper->menuBar());
    EXPECT_FALSE(wrapper->menuBar()->actions().isEmpty());
    // The order is A, B, windows, then the memory API, though makePage lists the windows fixture
    // second.
    EXPECT_EQ(uiEvents(), (QStringList{kMenusA + ":0", kMenusB + ":0", kWindows + ":0", "memory API:0"}));

    // A second activation changes nothing.
    AddOnLog::clear();
    // A different rectangle on the second activation leaves the geometry from the first.
    EXPECT_EQ(activate(GetParam(), tagRECT{0, 0, 100, 100}), kSuccess);
    EXPECT_EQ(m_hostPage->wrapper(), wrapper);
    EXPECT_EQ(wrapper->geometry(), QRect(10, 20, 800, 600));
    EXPECT_TRUE(uiEvents().isEmpty());
}

TEST_F(PropertyPageTest, Activate_WithoutComponentOrRectangleDoesNothing)
{
    makePage();
    ASSERT_NE(m_hostPage, nullptr);
    // A null rectangle leaves the page without a wrapper even though it has its component.
    EXPECT_EQ(m_hostPage->Activate(hostHandle(), nullptr, false), kSuccess);
    EXPECT_EQ(m_hostPage->wrapper(), nullptr);

    // A page that never got SetObjects activates without error but has nothing to show.
    CompIPropertyPage* bare = dynamic_cast<CompIPropertyPage*>(MyFactoryFunction(kCFAllocatorDefault, IPropertyPageInterfaceID()));
    ASSERT_NE(bare, nullptr);
    const tagRECT rect{0, 0, 300, 200};
    EXPECT_EQ(bare->Activate(hostHandle(), &rect, false), kSuccess);
    EXPECT_EQ(bare->wrapper(), nullptr);
    EXPECT_EQ(bare->Show(1), kUnexpected);
    bare->Release();
}

// ---- Show, move and removal, on and off the GUI thread -------------------------------------------------

TEST_P(PropertyPageThreadTest, ShowMoveAndDeactivate_ActOnTheGuiThread)
{
    const bool host = GetParam();
    makePage();
    ASSERT_NE(m_hostPage, nullptr);
    // Before activation Show fails; a host-thread poster may instead see kSuccess.
    expectAnswer(on(host, [this] { return m_hostPage->Show(5); }), kUnexpected);
    ASSERT_EQ(activate(host), kSuccess);
    CForeignWindowWrapper* wrapper = m_hostPage->wrapper();
    ASSERT_NE(wrapper, nullptr);

    EXPECT_EQ(on(host, [this] { return m_hostPage->Show(0); }), kSuccess);
    EXPECT_FALSE(wrapper->isVisible());
    // The expected answer is kInvalidArgument, and the wrapper stays hidden.
    expectAnswer(on(host, [this] { return m_hostPage->Show(2); }), kInvalidArgument);
    EXPECT_FALSE(wrapper->isVisible());

    // The first show opens the default editors.
    AddOnLog::clear();
    EXPECT_EQ(on(host, [this] { return m_hostPage->Show(5); }), kSuccess);
    EXPECT_TRUE(wrapper->isVisible());
    // The expected creation order is single, hiding, alone, yet only "Alone" is expected on
    // screen.
    EXPECT_EQ(createdInstances(), (QList<quintptr>{kSingle, kHiding, kAlone}));
    EXPECT_EQ(shownTitles(), QStringList{"Alone"});

    const tagRECT moved{5, 5, 805, 605};
    // Capturing by reference is fine because on() waits for the thread.
    EXPECT_EQ(on(host, [this, &moved] { return m_hostPage->Move(&moved); }), kSuccess);
    // 805 - 5 by 605 - 5 gives 800 x 600, and GetPageInfo reports the same size.
    EXPECT_EQ(wrapper->size(), QSize(800, 600));
    tagPROPPAGEINFO info;
    ASSERT_EQ(m_hostPage->GetPageInfo(&info), kSuccess);
    EXPECT_EQ(info.size.cx, 800);
    EXPECT_EQ(info.size.cy, 600);
    // The test frees the page's strings with std::free, so it expects them to come from malloc.
    std::free(info.pszTitle);
    std::free(info.pszDocString);
    std::free(info.pszHelpFile);

    AddOnLog::clear();
    // The QPointer goes null once the deferred deletion runs in flushDeletes.
    const QPointer<CForeignWindowWrapper> guard(wrapper);
    EXPECT_EQ(on(host, [this] { return m_hostPage->Deactivate(); }), kSuccess);
    flushDeletes();
    EXPECT_TRUE(guard.isNull());
    EXPECT_EQ(m_hostPage->wrapper(), nullptr);
    EXPECT_EQ(uiEvents(), (QStringList{kMenusA + ":1", kMenusB + ":1", kWindows + ":1", "memory API:1"}));
    EXPECT_FALSE(wrapperShownAtEvent1);
    EXPECT_EQ(windowsAtEvent1, 0);
    EXPECT_EQ(server()->menuBar(), nullptr);
    // The workspace outlives the page, kept for the next one.
    ASSERT_NE(workspace(), nullptr);
    // The workspace is expected under the server's step parent rather than deleted with the
    // wrapper.
    EXPECT_EQ(workspace()->parentWidget(), server()->stepParent(false));

    // The page forgot its component: activating again shows nothing.
    EXPECT_EQ(activate(host), kSuccess);
    EXPECT_EQ(m_hostPage->wrapper(), nullptr);
    expectAnswer(on(host, [this] { return m_hostPage->Show(1); }), kUnexpected);
}

INSTANTIATE_TEST_SUITE_P(Threads, PropertyPageThreadTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             // Names the two instances by thread.
                             return std::string(info.param ? "HostThread" : "GuiThread");
                         });

// The removal keeps the layout; the next page shows it again.
TEST_F(PropertyPageTest, Removal_SavesTheLayoutThatTheNextShowReopens)
{
    makePage();
    ASSERT_NE(m_hostPage, nullptr);
    ASSERT_EQ(activate(), kSuccess);
    ASSERT_EQ(m_hostPage->Show(1), kSuccess);
    // Called with nullptr; afterwards only the two editors opened next are expected on screen.
    server()->CS_closeEditor(nullptr);
    flushDeletes();
    // This position is checked again after reopening, at the end of the test.
    const QRect multi(30, 40, 200, 100);
    open(kMulti, &multi);
    open(kKeeper);
    ASSERT_EQ(shownTitles(), (QStringList{"Keeper", "Multi"}));

    EXPECT_EQ(m_hostPage->Deactivate(), kSuccess);
    flushDeletes();
    EXPECT_TRUE(workspace()->subWindowList().isEmpty());

    // fresh is false because the page is still held: the same page gets the component and is shown
    // again.
    makeSecondPage(false);
    EXPECT_EQ(shownTitles(), (QStringList{"Keeper", "Multi"}));
    EXPECT_EQ(frameOf(opened(kMulti))->pos(), multi.topLeft());
}

// ---- Final release -------------------------------------------------------------------------------------

// Released on a host thread while up, the page takes its windows down on the GUI thread first.
TEST_F(PropertyPageTest, Release_OnAHostThreadWhileActiveEndsAfterThePostedRemoval)
{
    makePage();
    ASSERT_NE(m_hostPage, nullptr);
    ASSERT_EQ(activate(), kSuccess);
    ASSERT_EQ(m_hostPage->Show(5), kSuccess);
    const QPointer<CForeignWindowWrapper> wrapper(m_hostPage->wrapper());
    // The count while the page exists; the release is done once it drops by one.
    const int serverReferencesWithPage = CAppServer::referenceCount();
    // One reference belongs to the fixture and one to the page.
    ASSERT_EQ(m_component->refCount(), 2);

    int referencesAtEvent1 = -1;
    // The hook is replaced so that it captures this test's locals. They outlive the pumping below,
    // which is the only place events run.
    m_factory.api.onUiEvent = [&](unsigned event) {
        if (event == 1) {
            referencesAtEvent1 = CAppServer::referenceCount();
            windowsAtEvent1 = openFrames(workspace());
        }
    };
    // m_hostPage is cleared so that TearDown does not release the page a second time.
    CompIPropertyPage* page = std::exchange(m_hostPage, nullptr);
    {
        HostThread thread([page] { page->Release(); });
        thread.waitStalled();
    }
    // Nothing has run yet: the posted removal holds the page.
    EXPECT_FALSE(wrapper.isNull());
    // The page's last reference is held by the removal posted to the GUI thread.
    EXPECT_EQ(page->refCount(), 1);
    EXPECT_TRUE(pumpEventsUntil([&] { return CAppServer::referenceCount() == serverReferencesWithPage - 1; }));
    EXPECT_TRUE(wrapper.isNull());
    // At event 1 the server still had the page's reference, so the windows were closed before the
    // page let go.
    EXPECT_EQ(referencesAtEvent1, serverReferencesWithPage);
    EXPECT_EQ(windowsAtEvent1, 0);
    // The page gave its component back.
    EXPECT_EQ(m_component->refCount(), 1);
    // The layout was saved before the windows closed: a new page shows it again.
    makeSecondPage();
    EXPECT_EQ(shownTitles(), QStringList{"Alone"});
}

// The host may give up the component before the page: the page keeps it until its removal.
TEST_F(PropertyPageTest, SetObjects_KeepsTheComponentTheHostReleasedFirst)
{
    makePage();
    ASSERT_NE(m_hostPage, nullptr);
    ASSERT_EQ(activate(), kSuccess);
    ASSERT_EQ(m_hostPage->Show(5), kSuccess);
    EXPECT_EQ(m_component->refCount(), 2);
    // m_component is cleared so that TearDown does not release it again; afterwards only the page
    // holds the component.
    CompIMPInitialise* component = std::exchange(m_component, nullptr);
    component->Release();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(component->refCount(), 1);

    AddOnLog::clear();
    CompIPropertyPage* page = std::exchange(m_hostPage, nullptr);
    // The removal reaches the component's user interface and add-ons; its release ends the
    // component (ASan tells of any use after).
    page->Release();
    // Only the first four events are compared, because the component ending can log more after
    // them.
    EXPECT_EQ(uiEvents().mid(0, 4), (QStringList{kMenusA + ":1", kMenusB + ":1", kWindows + ":1", "memory API:1"}));
    EXPECT_TRUE(pumpEventsUntil([] { return CAppServer::referenceCount() == 0; }));
}

TEST_F(PropertyPageTest, SetObjects_ReplacingTheComponentGivesTheFormerOneBack)
{
    makePage();
    ASSERT_NE(m_hostPage, nullptr);
    EXPECT_EQ(m_component->refCount(), 2);
    // One null object, reused for the counts that are not one.
    IUnknown* none[] = {nullptr};
    // Anything but one object leaves the page as it was.
    EXPECT_EQ(m_hostPage->SetObjects(0, none), kSuccess);
    EXPECT_EQ(m_hostPage->SetObjects(2, none), kSuccess);
    EXPECT_EQ(m_hostPage->SetObjects(1, nullptr), kSuccess);
    EXPECT_EQ(m_component->refCount(), 2);
    // One null object drops the page's reference (2 -> 1) and leaves it without a user interface.
    EXPECT_EQ(m_hostPage->SetObjects(1, none), kSuccess);
    EXPECT_EQ(m_component->refCount(), 1);
    EXPECT_EQ(m_hostPage->ui(), nullptr);
}

// ---- Page information and the page list ----------------------------------------------------------------

TEST_F(PropertyPageTest, GetPageInfo_TellsTitleAndSize)
{
    makePage();
    ASSERT_NE(m_hostPage, nullptr);
    CompIPropertyPage* bare = dynamic_cast<CompIPropertyPage*>(MyFactoryFunction(kCFAllocatorDefault, IPropertyPageInterfaceID()));
    ASSERT_NE(bare, nullptr);
    const tagRECT moved{0, 0, 800, 600};
    // The cases run in order on shared pages, so "after a move" sees the same m_hostPage as the
    // case before it. A page that never had SetObjects reports the same title and size as one that
    // has its component.
    const struct {
        const char* name;
        CompIPropertyPage* page;
        const tagRECT* move;
        QSize size;
    } cases[] = {
        {"before SetObjects", bare, nullptr, QSize(996, 716)},
        {"with its component", m_hostPage, nullptr, QSize(996, 716)},
        {"after a move", m_hostPage, &moved, QSize(800, 600)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.move) {
            ASSERT_EQ(c.page->Move(c.move), kSuccess);
        }
        tagPROPPAGEINFO info;
        ASSERT_EQ(c.page->GetPageInfo(&info), kSuccess);
        // cb, the record's own size field, is checked against 28.
        EXPECT_EQ(info.cb, 28u);
        EXPECT_EQ(fromOLE(info.pszTitle), QStringLiteral("PIREL-VORN (Multi)"));
        EXPECT_EQ(QSize(info.size.cx, info.size.cy), c.size);
        // Equal to an empty QString only when the page gave a non-null empty string, since fromOLE
        // turns null into "<null>".
        EXPECT_EQ(fromOLE(info.pszDocString), QString());
        EXPECT_EQ(fromOLE(info.pszHelpFile), QString());
        EXPECT_EQ(info.dwHelpContext, 0u);
        std::free(info.pszTitle);
        std::free(info.pszDocString);
        std::free(info.pszHelpFile);
    }
    // A null record is refused, while the remaining calls are accepted without effect;
    // TranslateAccelerator answers kNotImplemented.
    EXPECT_EQ(bare->GetPageInfo(nullptr), kInvalidArgument);
    EXPECT_EQ(bare->SetPageSite(nullptr), kSuccess);
    EXPECT_EQ(bare->IsPageDirty(), kSuccess);
    EXPECT_EQ(bare->Apply(), kSuccess);
    EXPECT_EQ(bare->Help(nullptr), kSuccess);
    EXPECT_EQ(bare->TranslateAccelerator(nullptr), kNotImplemented);
    bare->Release();
}

// The host asks the component for its pages and makes each through the factory.
TEST_F(PropertyPageTest, GetPages_NamesThePageTheFactoryMakes)
{
    // No add-ons are needed: only the component's page list is asked for.
    makeWithAddOns({});
    ASSERT_NE(m_component, nullptr);
    ISpecifyPropertyPages* specify = nullptr;
    ASSERT_EQ(m_component->QueryInterface(CFUUIDGetUUIDBytes(ISpecifyPropertyPagesInterfaceID()),
                                          reinterpret_cast<void**>(&specify)),
              kSuccess);
    // A null list is answered with kOutOfMemory, not kInvalidArgument.
    EXPECT_EQ(specify->GetPages(nullptr), kOutOfMemory);
    tagCAUUID pages;
    ASSERT_EQ(specify->GetPages(&pages), kSuccess);
    specify->Release();
    ASSERT_EQ(pages.cElems, 1u);
    ASSERT_NE(pages.pElems, nullptr);
    // The single class id must match the page's own GUID byte for byte.
    const CFUUIDBytes pageClass = Z_GUID(CompIPropertyPage::guid).bytes();
    EXPECT_EQ(std::memcmp(pages.pElems[0].bytes, pageClass.bytes, 16), 0);

    CFUUIDRef classId = CFUUIDCreateFromUUIDBytes(kCFAllocatorDefault, pages.pElems[0]);
    // The bytes were passed by value into classId, so the list can be freed before the factory
    // call.
    std::free(pages.pElems);
    IUnknown* made = MyFactoryFunction(kCFAllocatorDefault, classId);
    CFRelease(classId);
    ASSERT_NE(made, nullptr);
    IPropertyPage* page = nullptr;
    ASSERT_EQ(made->QueryInterface(CFUUIDGetUUIDBytes(IPropertyPageInterfaceID()), reinterpret_cast<void**>(&page)),
              kSuccess);
    // QueryInterface hands back the same object as the factory did.
    EXPECT_EQ(page, dynamic_cast<IPropertyPage*>(made));
    page->Release();
    // After the reference from QueryInterface is gone, the factory's reference is the last, so
    // Release answers 0.
    EXPECT_EQ(made->Release(), 0u);
}
