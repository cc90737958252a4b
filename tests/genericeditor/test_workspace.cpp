/*
 * Tests the pieces around the generic editor's workspace: the comparator that orders menu entries,
 * the user interface server's menu table and Windows menu, the component's shared QMdiArea and the
 * router that passes a menu item's trigger to the server. The server tests build a fresh
 * workspace, menu bar and server for each test, and assign the context first wherever the
 * workspace matters. The workspace tests make a component in SetUp and release it with
 * releaseAndWait in TearDown. Several tests repeat a call on a QThread to check that calls off the
 * GUI thread leave the state alone.
 */
#include "ComponentFixture.h"

#include <CUserInterfaceServer.h>
#include <IGenericEditorPluginInterface.h>
#include <ResultCodes.h>
#include <SInfoPairSorter.h>
#include <TSlotRouter.h>

#include <gtest/gtest.h>

#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMetaMethod>
#include <QMenuBar>
#include <QThread>

#include <memory>
#include <ostream>

// ---- Order of the menu entries -------------------------------------------------------------------

struct SorterCase {
    const char* name;
    uint16_t leftMenu, leftEntry;
    const char* leftPath;
    uint16_t rightMenu, rightEntry;
    const char* rightPath;
    // The expected result of less(left, right); rightFirst is the expected result of less(right,
    // left).
    bool leftFirst;
    bool rightFirst;
};

// GoogleTest prints a case by its name alone in failure messages.
void PrintTo(const SorterCase& c, std::ostream* out)
{
    *out << c.name;
}

class SInfoPairSorterTest : public ::testing::TestWithParam<SorterCase> {};

TEST_P(SInfoPairSorterTest, SInfoPairSorter_OrdersByMenuThenEntryThenPath)
{
    const SorterCase& c = GetParam();
    QString leftPath = QString::fromLatin1(c.leftPath);
    QString rightPath = QString::fromLatin1(c.rightPath);
    TGP_Information left;
    left.menuPosition = c.leftMenu;
    left.entryPosition = c.leftEntry;
    left.menuPath = &leftPath;
    TGP_Information right;
    right.menuPosition = c.rightMenu;
    right.entryPosition = c.rightEntry;
    right.menuPath = &rightPath;
    // The pairs carry 1 and 2 as their last value.
    TInfoPair a{&left, nullptr, 1};
    TInfoPair b{&right, nullptr, 2};
    SInfoPairSorter less;
    EXPECT_EQ(less(&a, &b), c.leftFirst);
    EXPECT_EQ(less(&b, &a), c.rightFirst);
    // Neither the pair itself nor a missing one comes first.
    EXPECT_FALSE(less(&a, &a));
    // A null pair compares as not-less in both directions.
    EXPECT_FALSE(less(&a, nullptr));
    EXPECT_FALSE(less(nullptr, &a));
    left.menuPath = nullptr; // description records are cleaned up by their add-on
    right.menuPath = nullptr;
}

// PositionsUnsigned puts 0x8000 after 1, which a signed 16-bit comparison would reverse.
// PathTextLast puts "Part 10" before "Part 2" because the text is compared character by character
// ('1' < '2'), not as numbers. AllEqual checks that equal entries are not less in either
// direction.
INSTANTIATE_TEST_SUITE_P(Cases, SInfoPairSorterTest, ::testing::Values(
    SorterCase{"MenuPositionFirst", 1, 9, "Z[/]z", 2, 1, "A[/]a", true, false},
    SorterCase{"PositionsUnsigned", 1, 1, "A[/]a", 0x8000, 0, "A[/]a", true, false},
    SorterCase{"EntryPositionNext", 5, 1, "Z[/]z", 5, 2, "A[/]a", true, false},
    SorterCase{"PathTextLast", 5, 5, "Edit[/]Part 10", 5, 5, "Edit[/]Part 2", true, false},
    SorterCase{"AllEqual", 5, 5, "Edit[/]Part 1", 5, 5, "Edit[/]Part 1", false, false}),
    [](const ::testing::TestParamInfo<SorterCase>& info) { return std::string(info.param.name); });

// ---- Menu table and the windows menu -------------------------------------------------------------

class UserInterfaceServerTest : public ::testing::Test {
protected:
    QStringList itemTexts(const QMenu* menu) const
    {
        QStringList texts;
        // A separator is written as "-" so menus compare as plain lists.
        for (const QAction* action : menu->actions())
            texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
        return texts;
    }

    // Members are destroyed in reverse order: the server first, then the menu bar, then the
    // workspace.
    std::unique_ptr<QMdiArea> m_workspace = std::make_unique<QMdiArea>();
    QMenuBar m_menuBar;
    std::unique_ptr<CUserInterfaceServer> m_server = std::make_unique<CUserInterfaceServer>(nullptr);
};

TEST_F(UserInterfaceServerTest, MenuTable_OneMenuPerNameWithTheLastId)
{
    ASSERT_EQ(m_server->UI_assignContext(&m_menuBar, m_workspace.get()), ResultCodes::kSuccess);
    // A new menu is parented to the workspace and is not yet inserted.
    TMenuRecord* first = m_server->UI_menuObjectFromID(QStringLiteral("&Edit"), 3);
    ASSERT_NE(first->menu, nullptr);
    EXPECT_EQ(first->menu->parent(), m_workspace.get());
    EXPECT_FALSE(first->inserted);
    // Asking again by the same name returns the same record, with its id changed to the new one.
    TMenuRecord* again = m_server->UI_menuObjectFromID(QStringLiteral("&Edit"), 7);
    EXPECT_EQ(again, first);
    EXPECT_EQ(again->id, 7);
    // Asked without an id, the record reports -1; "&View" gets a menu of its own.
    EXPECT_EQ(m_server->UI_menuObject(QStringLiteral("&Edit"))->id, -1);
    EXPECT_NE(m_server->UI_menuObject(QStringLiteral("&View"))->menu, first->menu);

    // A new context forgets the records; the old menu stays with its parent.
    QPointer<QMenu> oldMenu = first->menu;
    // Assigning a null menu bar clears the server's menu bar and its menu records.
    ASSERT_EQ(m_server->UI_assignContext(nullptr, m_workspace.get()), ResultCodes::kSuccess);
    EXPECT_EQ(m_server->menuBar(), nullptr);
    TMenuRecord* fresh = m_server->UI_menuObjectFromID(QStringLiteral("&Edit"), 3);
    EXPECT_NE(fresh->menu, oldMenu);
    EXPECT_NE(oldMenu, nullptr);
}

TEST_F(UserInterfaceServerTest, WindowsMenu_FixedItemsComeFirst)
{
    m_server->UI_assignContext(&m_menuBar, m_workspace.get());
    // The Windows menu already holds an entry before the default menus are set up.
    QMenu* windows = m_server->UI_menuObjectFromID(QStringLiteral("&Windows"), 12)->menu;
    windows->addAction(QStringLiteral("Library"));
    m_server->UI_setupDefaultMenus();

    EXPECT_EQ(m_server->UI_menuObject(QStringLiteral("&Windows"))->menu, windows);
    // Setup reuses the existing menu, puts Close and Close All first with a separator and leaves
    // "Library" after them.
    EXPECT_EQ(itemTexts(windows), (QStringList{"Close", "Close All", "-", "Library"}));
    const QList<QAction*> items = windows->actions();
    EXPECT_EQ(items.at(0)->data().toInt(), CUserInterfaceServer::kCloseId);
    EXPECT_EQ(items.at(0)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_W));
    EXPECT_EQ(items.at(1)->data().toInt(), CUserInterfaceServer::kCloseAllId);
    EXPECT_EQ(items.at(1)->shortcut(), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_W));
}

TEST_F(UserInterfaceServerTest, WindowsMenu_CloseItemsEnabledOnlyWhileAWindowShows)
{
    m_server->UI_assignContext(&m_menuBar, m_workspace.get());
    m_server->UI_setupDefaultMenus();
    QMenu* windows = m_server->UI_menuObject(QStringLiteral("&Windows"))->menu;
    // Emitting aboutToShow directly makes the server recompute the state without opening the menu.
    // Both close items must agree.
    auto closeItemsEnabled = [&] {
        emit windows->aboutToShow();
        const QList<QAction*> items = windows->actions();
        EXPECT_EQ(items.at(0)->isEnabled(), items.at(1)->isEnabled());
        return items.at(0)->isEnabled();
    };

    EXPECT_FALSE(closeItemsEnabled());
    QMdiSubWindow* window = m_workspace->addSubWindow(new QLabel(QStringLiteral("editor")));
    window->show();
    EXPECT_TRUE(closeItemsEnabled());
    window->hide();
    // Hiding the only frame disables the items again, just as having no frame does.
    EXPECT_FALSE(closeItemsEnabled());
    window->show();
    EXPECT_TRUE(closeItemsEnabled());
}

TEST_F(UserInterfaceServerTest, WindowsMenu_WithoutWorkspaceStaysAsItWas)
{
    m_server->UI_setupDefaultMenus();
    QMenu* windows = m_server->UI_menuObject(QStringLiteral("&Windows"))->menu;
    // With no context assigned there is no workspace to count, so the items keep their initial
    // enabled state.
    emit windows->aboutToShow();
    EXPECT_TRUE(windows->actions().at(0)->isEnabled());
}

TEST_F(UserInterfaceServerTest, AssignContext_WorkspaceDeletedByItsParentIsForgotten)
{
    m_server->UI_assignContext(&m_menuBar, m_workspace.get());
    m_workspace.reset();
    EXPECT_EQ(m_server->workspace(), nullptr);
    // Called after the workspace is gone, to run the menu handler without it.
    m_server->windowsMenuAboutToShow();
}

TEST_F(UserInterfaceServerTest, AssignContext_OffTheGuiThreadAnswersZero)
{
    int32_t result = -1;
    // Both nulls are passed from a plain QThread; the answer is still kSuccess, and the workspace
    // stays unset.
    std::unique_ptr<QThread> thread(QThread::create([&] { result = m_server->UI_assignContext(nullptr, nullptr); }));
    thread->start();
    thread->wait();
    EXPECT_EQ(result, ResultCodes::kSuccess);
    EXPECT_EQ(m_server->workspace(), nullptr);
}

TEST_F(UserInterfaceServerTest, Server_SlotsInTheirContractOrder)
{
    // quint32 stands in the meta table as uint.
    const char* const contract[] = {"editor_helper(uint,TAddOnDescriptor*,uint)", "doCloseWindow()",
                                    "window_close(int)", "doCloseAllWindows()", "window_closeAll(int)",
                                    "layerMenuAboutToShow()", "createdEditorsDestroyedHandler(QObject*)",
                                    "UI_reopenSavedEditorWindows()", "windowsMenuAboutToShow()",
                                    "destroyHiddenWindows()"};
    // The signatures are joined into one string so that a wrong order shows as a single
    // difference.
    std::string expected;
    for (const char* signature : contract)
        expected += std::string(signature) + " ";
    const QMetaObject* meta = m_server->metaObject();
    std::string found;
    // Starting at methodOffset skips the methods inherited from the base classes. Each method the
    // class itself declares must be a slot.
    for (int method = meta->methodOffset(); method < meta->methodCount(); ++method) {
        EXPECT_EQ(meta->method(method).methodType(), QMetaMethod::Slot);
        found += meta->method(method).methodSignature().toStdString() + " ";
    }
    EXPECT_EQ(found, expected);
}

TEST_F(UserInterfaceServerTest, Server_AnswersTheClientServicesInterfaceByName)
{
    void* asked = m_server->qt_metacast("IClientServices");
    // The result must be the IClientServices base of the server, which can differ from the
    // server's own address, hence the static_cast.
    EXPECT_EQ(asked, static_cast<IClientServices*>(m_server.get()));
    EXPECT_EQ(m_server->qt_metacast("CUserInterfaceServer"), m_server.get());
}

// ---- The workspace --------------------------------------------------------------------------------

namespace {

class WorkspaceTest : public ComponentTest {
protected:
    void SetUp() override
    {
        ComponentTest::SetUp();
        m_component = makeComponent();
        ASSERT_NE(m_component, nullptr);
    }
    void TearDown() override
    {
        if (m_component)
            releaseAndWait(m_component);
        ComponentTest::TearDown();
    }

    CompIMPInitialise* m_component = nullptr;
};

} // namespace

TEST_F(WorkspaceTest, Workspace_MadeOnceAndMovedToEachPage)
{
    // The memory API is obtained first; the first workspace call then makes the area, parented to
    // the page given.
    ASSERT_EQ(m_component->obtainMemAPI(), ResultCodes::kSuccess);
    QWidget firstPage;
    QMdiArea* workspace = m_component->workspace(&firstPage);
    ASSERT_NE(workspace, nullptr);
    EXPECT_EQ(workspace->parentWidget(), &firstPage);
    EXPECT_EQ(workspace->objectName(), QStringLiteral("PIREL-VORN (Multi)"));
    EXPECT_EQ(workspace->horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    EXPECT_EQ(workspace->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    // The memory API's workspace call answers the same area.
    EXPECT_EQ(m_factory.api.MAPI_workspace(nullptr), workspace);

    QWidget secondPage;
    firstPage.show();
    workspace->move(20, 30);
    workspace->show();
    ASSERT_TRUE(workspace->isVisible());
    // Handing the workspace to another page moves it to (0, 0) and leaves it hidden, though it was
    // shown at (20, 30).
    EXPECT_EQ(m_component->workspace(&secondPage), workspace);
    EXPECT_EQ(workspace->parentWidget(), &secondPage);
    EXPECT_EQ(workspace->pos(), QPoint(0, 0));
    EXPECT_FALSE(workspace->isVisible());

    // Without a page the step parent keeps it, and it outlives the page it was on.
    EXPECT_EQ(m_component->workspace(nullptr), workspace);
    EXPECT_EQ(workspace->parentWidget(), m_component->ui()->stepParent(false));
    EXPECT_NE(workspace->parentWidget(), nullptr);
    EXPECT_TRUE(workspace->parentWidget()->isHidden());
}

TEST_F(WorkspaceTest, Workspace_ClosingDownLeavesItWithoutParent)
{
    ASSERT_EQ(m_component->obtainMemAPI(), ResultCodes::kSuccess);
    QWidget page;
    QPointer<QMdiArea> workspace = m_component->workspace(&page);
    // After closing down, nullptr leaves the workspace with no parent and the step parent is gone.
    m_factory.api.MAPI_closingDown(true);
    EXPECT_EQ(m_component->workspace(nullptr), workspace);
    EXPECT_EQ(workspace->parentWidget(), nullptr);
    EXPECT_EQ(m_component->ui()->stepParent(false), nullptr);
    // Deleted through the QPointer; the component then answers null.
    delete workspace.data();
    EXPECT_EQ(m_component->workspace(), nullptr);
}

TEST_F(WorkspaceTest, Workspace_OffTheGuiThreadOnlyAnswersTheCurrentOne)
{
    QWidget page;
    QMdiArea* made = nullptr;
    // Off the GUI thread a page cannot get a new workspace: the call answers null.
    std::unique_ptr<QThread> thread(QThread::create([&] { made = m_component->workspace(&page); }));
    thread->start();
    thread->wait();
    EXPECT_EQ(made, nullptr);
    QMdiArea* workspace = m_component->workspace(&page);
    // Off the GUI thread, nullptr answers the existing workspace but does not move it to the step
    // parent: it stays on the page.
    thread.reset(QThread::create([&] { made = m_component->workspace(nullptr); }));
    thread->start();
    thread->wait();
    EXPECT_EQ(made, workspace);
    EXPECT_EQ(workspace->parentWidget(), &page);
}

// ---- Menu item routers ----------------------------------------------------------------------------

TEST_F(UserInterfaceServerTest, SlotRouter_TellsTheServerItsEditorByTheSignatureText)
{
    // A made-up address, used only for comparison in this test.
    auto* descriptor = reinterpret_cast<TAddOnDescriptor*>(quintptr(0x1000));
    // There is no delete here: the router's parent, the server, owns it.
    auto* router = new TSlotRouter(m_server.get(), descriptor, 3);
    EXPECT_EQ(router->parent(), m_server.get());
    EXPECT_NE(router->qt_metacast("TSlotRouter"), nullptr);
    // The string-based connect succeeds only if the router's signal and the server's slot match by
    // their signature text.
    EXPECT_TRUE(QObject::connect(router, SIGNAL(trigger_editor_helper(quint32,TAddOnDescriptor*,quint32)),
                                 m_server.get(), SLOT(editor_helper(quint32,TAddOnDescriptor*,quint32))));

    QList<quint32> ids;
    QList<TAddOnDescriptor*> descriptors;
    // A second connection records what the router emits.
    QObject::connect(router, &TSlotRouter::trigger_editor_helper,
                     [&](quint32 id, TAddOnDescriptor* desc, quint32 modifierFlags) {
                         ids << id;
                         descriptors << desc;
                         EXPECT_EQ(modifierFlags, 0u); // no key held in a headless test
                     });
    QAction item(QStringLiteral("Part 1"));
    // Triggering the item runs the router's slot, which emits its id (3) and descriptor.
    QObject::connect(&item, SIGNAL(triggered()), router, SLOT(menuActionRouter()));
    item.trigger();
    EXPECT_EQ(ids, QList<quint32>{3});
    EXPECT_EQ(descriptors, QList<TAddOnDescriptor*>{descriptor});
}
