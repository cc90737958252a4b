/*
 * Tests the user interface server against a workspace page with an MDI area, using add-ons that
 * log every call they receive. Each test starts the fixture with a list of add-ons, then drives
 * the server through its menus, its editor helpers or its client services (CS_ calls). It checks
 * the result in the menus, the window titles, the instances created and the add-on call log. Many
 * tests end by checking that another thread can take the memory API lock, so every path that
 * creates or closes an editor must release the lock it took.
 */
#include "WorkspaceFixture.h"

#include "QtWarnings.h"

#include <CUserInterfaceServer.h>
#include <IEditorExtensions.h>
#include <IGenericEditorPluginInterface.h>
#include <NS_Utilities.h>
#include <ResultCodes.h>
#include <TAddOnDescriptor.h>
#include <TSlotRouter.h>
#include <WidgetUtilities.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTest>
#include <QThread>

#include <cstdlib>
#include <memory>
#include <ostream>

using namespace ResultCodes;

// Gives an editor the instance number a move into another parent leaves it with.
class UserInterfaceServerProbe {
public:
    // Writes through a reference into the server's instance entry for `editor`, making the stored
    // number negative whatever its sign: 5 becomes -5 and -5 stays -5. The lock-balance test calls
    // it before moving an editor out of the workspace.
    static void markMovedIntoParent(CUserInterfaceServer* server, QObject* editor)
    {
        int& instance = server->m_instances[editor];
        instance = -std::abs(instance);
    }
};

// ---- Building the menus ---------------------------------------------------------------------------

TEST_F(WorkspaceFixtureTest, CreateUIElements_EntriesInOrderUnderMenusSharedByName)
{
    // The bar lists only menus that the add-ons fill, in the order they appear: "&View" comes
    // before "&Edit" here.
    start({kMenusA, kMenusB, kNoEditors});
    EXPECT_EQ(itemTexts(m_page->menuBar()), (QStringList{"&View", "&Edit"}));
    QMenu* edit = barMenu(QStringLiteral("&Edit"));
    ASSERT_NE(edit, nullptr);
    // Both add-ons' entries in one menu, "Part 10" before "Part 2", no empty path pieces, a
    // separator only where the menu already had items, positions compared unsigned.
    EXPECT_EQ(itemTexts(edit), (QStringList{"Part 1", "Part 10", "Part 2", "Sub", "-", "Trimmed", "Last"}));
    // Inserted once, under the id current then.
    EXPECT_EQ(edit->menuAction()->data().toInt(), 20);
    // "Sub" is a menu of its own inside "&Edit", with its own id of 33 and the single entry
    // "Deep".
    QAction* sub = itemNamed(edit, QStringLiteral("Sub"));
    ASSERT_NE(sub->menu(), nullptr);
    EXPECT_EQ(sub->data().toInt(), 33);
    EXPECT_EQ(itemTexts(sub->menu()), QStringList{"Deep"});
    EXPECT_EQ(itemTexts(barMenu(QStringLiteral("&View"))), QStringList{"Zoom"});

    // Each entry's action data holds its id. A shortcut is set only where the description gives
    // one, so "Part 2" has an empty key sequence.
    QAction* part1 = itemNamed(edit, QStringLiteral("Part 1"));
    EXPECT_EQ(part1->data().toInt(), 501);
    EXPECT_EQ(part1->shortcut(), QKeySequence(QStringLiteral("Ctrl+1")));
    EXPECT_EQ(itemNamed(edit, QStringLiteral("Part 2"))->shortcut(), QKeySequence());
    EXPECT_EQ(itemNamed(barMenu(QStringLiteral("&View")), QStringLiteral("Zoom"))->shortcut(),
              QKeySequence(QStringLiteral("Ctrl+Z")));

    // One router per item, naming the add-on and the editor index.
    const QList<TSlotRouter*> routers = server()->findChildren<TSlotRouter*>(QString(), Qt::FindDirectChildrenOnly);
    // Routers are direct children of the server, so the search skips any nested deeper. Each
    // router is matched by descriptor pointer and editor index.
    EXPECT_EQ(routers.size(), 7);
    // Index 2 of the first add-on is the router behind "Part 10", which sorts between "Part 1" and
    // "Part 2" as text does.
    const auto part10 = std::find_if(routers.begin(), routers.end(), [&](const TSlotRouter* router) {
        return router->descriptor() == descriptor(kMenusA) && router->index() == 2;
    });
    EXPECT_NE(part10, routers.end());

    // The windows menu has its fixed items, but no add-on put it into the bar.
    TMenuRecord* windows = server()->UI_menuObjectFromID(QStringLiteral("&Windows"), CUserInterfaceServer::kWindowsMenuId);
    // The windows menu is looked up by its name and its fixed id. Its three fixed items exist even
    // though `inserted` stays false.
    EXPECT_EQ(itemTexts(windows->menu), (QStringList{"Close", "Close All", "-"}));
    EXPECT_FALSE(windows->inserted);
}

// The add-ons are listed out of alphabetical order here, so the checks below show the order of
// notification rather than the order of the list.
TEST_F(WorkspaceFixtureTest, CreateUIElements_RegistersReleasesAndTellsTheAddOnsThenTheMemoryAPI)
{
    int logSizeAtMemAPI = -1;
    QList<unsigned> memAPIEvents;
    // Records the size of the add-on log when the memory API receives its event. Comparing it with
    // the final size proves no add-on call came after the memory API was told.
    m_factory.api.onUiEvent = [&](unsigned event) {
        memAPIEvents << event;
        logSizeAtMemAPI = AddOnLog::entries().size();
    };
    start({kNoEditors, kMenusB, kMenusA});

    StdIMemAPI::TWindowControl control;
    // The window control registered under this name carries the class of the first add-on's
    // description 6 and its argument 5.
    ASSERT_TRUE(m_factory.api.registeredWindowControl("WCTRLNAME1", &control));
    EXPECT_EQ(control.classId, classOf(kMenusA, 6));
    EXPECT_EQ(control.argument, 5);

    // Each add-on is known by the class of the last description handled: sorted entries come
    // after those without a path.
    EXPECT_EQ(descriptor(kMenusA)->classId, classOf(kMenusA, 7));
    // An add-on with no descriptions keeps a null class id.
    EXPECT_EQ(descriptor(kMenusB)->classId, classOf(kMenusB, 3));
    EXPECT_TRUE(descriptor(kNoEditors)->classId.isNull());

    // Every description handed back once; B's last index has none, which is skipped.
    EXPECT_EQ(calls(kMenusA, QStringLiteral("GP_initialize")).size(), 1);
    EXPECT_EQ(calls(kMenusB, QStringLiteral("GP_initialize")).size(), 1);
    // Every raw read is matched by one release for the first add-on. The second add-on has four
    // reads but three releases, because its last index gives no description.
    EXPECT_EQ(calls(kMenusA, QStringLiteral("GP_rawInformation")).size(), 7);
    EXPECT_EQ(calls(kMenusA, QStringLiteral("GP_releaseInformation")).size(), 7);
    EXPECT_EQ(calls(kMenusB, QStringLiteral("GP_rawInformation")).size(), 4);
    EXPECT_EQ(calls(kMenusB, QStringLiteral("GP_releaseInformation")).size(), 3);
    EXPECT_TRUE(calls(kNoEditors, QStringLiteral("GP_rawInformation")).isEmpty());

    // Event 0 to every add-on in list order, the one without editors too, then the memory API.
    EXPECT_EQ(AddOnLog::librariesWith(QStringLiteral("GP_uiEvent")), (QStringList{kMenusA, kMenusB, kNoEditors}));
    // The add-on without editors still receives event 0, with 0 as its only argument.
    EXPECT_EQ(calls(kNoEditors, QStringLiteral("GP_uiEvent")), QList<QList<quintptr>>{{0}});
    EXPECT_EQ(memAPIEvents, QList<unsigned>{0});
    EXPECT_EQ(logSizeAtMemAPI, AddOnLog::entries().size());
}

// The second argument to `start` leaves the page without a menu bar. The menus are still built and
// filled but never inserted.
TEST_F(WorkspaceFixtureTest, CreateUIElements_WithoutMenuBarFillsMenusButInsertsNone)
{
    start({kMenusA, kMenusB}, false);
    EXPECT_TRUE(m_page->menuBar()->actions().isEmpty());
    // The menu record is found by name alone, without the id used for the windows menu.
    TMenuRecord* edit = server()->UI_menuObject(QStringLiteral("&Edit"));
    ASSERT_NE(edit->menu, nullptr);
    EXPECT_FALSE(edit->inserted);
    EXPECT_EQ(itemTexts(edit->menu), (QStringList{"Part 1", "Part 10", "Part 2", "Sub", "-", "Trimmed", "Last"}));
}

// ---- Opening editors ------------------------------------------------------------------------------

TEST_F(WorkspaceFixtureTest, MenuItem_OpensItsEditorBoundAndInTheWorkspace)
{
    // The windows add-on fills "&Windows" after the three fixed items and also creates a "&Tools"
    // menu.
    start({kWindows});
    QMenu* windows = barMenu(QStringLiteral("&Windows"));
    ASSERT_NE(windows, nullptr);
    EXPECT_EQ(itemTexts(windows), (QStringList{"Close", "Close All", "-", "Single", "Multi", "Tool", "Hiding", "Fixed",
                                               "Unlocked", "Exclusive", "Nothing"}));
    EXPECT_EQ(itemTexts(barMenu(QStringLiteral("&Tools"))), (QStringList{"Command", "Dialog"}));

    // Triggering the menu action opens the editor whose index the action's router carries.
    itemNamed(windows, QStringLiteral("Tool"))->trigger();
    EXPECT_EQ(windowTitles(), QStringList{"Tool"});
    QWidget* tool = opened(kTool);
    ASSERT_NE(tool, nullptr);
    EXPECT_TRUE(tool->isVisible());
    EXPECT_EQ(calls(kWindows, QStringLiteral("EX_postInitialize")),
              (QList<QList<quintptr>>{{quintptr(&api()), quintptr(tool)}}));
    EXPECT_EQ(calls(kWindows, QStringLiteral("GP_selectSubId")), (QList<QList<quintptr>>{{quintptr(tool), kTool}}));
    // Each description fetched, whether raw or through GP_inforamtion, is released once, so the
    // releases minus the raw reads must equal the GP_inforamtion calls.
    EXPECT_EQ(calls(kWindows, QStringLiteral("GP_inforamtion")).size(),
              calls(kWindows, QStringLiteral("GP_releaseInformation")).size()
                  - calls(kWindows, QStringLiteral("GP_rawInformation")).size());
    // Opening through a menu must not leave the memory API lock held.
    EXPECT_TRUE(lockFreeForOtherThreads(api()));
}

// A second opening of a single-instance editor creates no new instance. It brings the existing
// window to the front instead.
TEST_F(WorkspaceFixtureTest, SingleInstance_SecondOpeningBringsTheWindowForward)
{
    start({kWindows});
    QWidget* single = open(kSingle);
    QWidget* multi = open(kMulti);
    ASSERT_NE(single, nullptr);
    ASSERT_NE(multi, nullptr);
    EXPECT_EQ(open(kSingle), single);
    // kSingle appears only once in the creation log although it was opened twice.
    EXPECT_EQ(createdInstances(), (QList<quintptr>{kSingle, kMulti}));
    QWidget* front = nullptr;
    server()->CS_activeWindow(&front);
    EXPECT_EQ(front, single);
    EXPECT_EQ(windowTitles().count(QStringLiteral("Single")), 1);
}

// Each opening of a multi-instance editor creates a new one. The lookup by key still answers the
// first one opened.
TEST_F(WorkspaceFixtureTest, MultipleInstances_EachOpeningMakesAnEditorAndTheKeyKeepsTheFirst)
{
    start({kWindows});
    QWidget* first = open(kMulti);
    QWidget* second = open(kMulti);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(windowTitles(), (QStringList{"Multi", "Multi"}));
    EXPECT_EQ(opened(kMulti), first);
}

// The stay-on-top flag is set on both the tool editor and its frame. The fixed editor loses only
// the maximise button and keeps the close button.
TEST_F(WorkspaceFixtureTest, EditorFlags_ToolWindowsStayOnTopAndFixedOnesCannotMaximise)
{
    start({kWindows});
    QWidget* single = open(kSingle);
    QWidget* tool = open(kTool);
    QWidget* fixed = open(kFixed);
    EXPECT_TRUE(tool->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(frameOf(tool)->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(frameOf(single)->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(frameOf(single)->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(frameOf(fixed)->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(frameOf(fixed)->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(fixed->size(), QSize(200, 100));
}

// Own fonts are scaled by 1.25 and truncated: 8 gives 10, 9 gives 11 (from 11.25) and 12 gives 15.
TEST_F(WorkspaceFixtureTest, EditorFonts_OwnFontsGrowByAQuarter)
{
    start({kWindows});
    QWidget* editor = open(kSingle);
    ASSERT_NE(editor, nullptr);
    // The editor's own 8 points, and the labels' 9 and 12; the plain label inherits the editor's.
    EXPECT_EQ(editor->font().family(), QStringLiteral("Arial"));
    // The family of the editor's own font is kept; only its size changes.
    EXPECT_EQ(editor->font().pointSize(), 10);
    EXPECT_EQ(editor->findChild<QLabel*>(QStringLiteral("nine"))->font().pointSize(), 11);
    EXPECT_EQ(editor->findChild<QLabel*>(QStringLiteral("twelve"))->font().pointSize(), 15);
    QLabel* plain = editor->findChild<QLabel*>(QStringLiteral("plain"));
    // The plain label has no font of its own, so it is not scaled twice. It simply inherits the
    // editor's 10 points.
    EXPECT_FALSE(plain->testAttribute(Qt::WA_SetFont));
    EXPECT_EQ(plain->font().pointSize(), 10);
}

// One placement request for an editor, together with the outcome expected from it.
struct PlacementCase {
    const char* name;
    // The rectangle's offset from the workspace's origin and its size less the workspace's;
    // `absolute` gives the size itself instead.
    QPoint topLeft;
    // When `absolute` is false, this is the shrink taken off the workspace's size after the
    // frame's extra size is removed. When `absolute` is true, it is the editor's size itself.
    QSize sizeOrShrink;
    bool absolute;
    // Whether the frame is expected to end up maximised instead of moved and resized.
    bool maximised;
};

void PrintTo(const PlacementCase& c, std::ostream* out)
{
    *out << c.name;
}

class EditorPlacementTest : public WorkspaceFixtureTest, public ::testing::WithParamInterface<PlacementCase> {};

// A rectangle that exactly fills the workspace from the origin maximises the frame. Any other
// rectangle moves the frame and resizes the editor to match.
TEST_P(EditorPlacementTest, Placement_RectangleMovesResizesOrMaximises)
{
    const PlacementCase& c = GetParam();
    start({kWindows});
    // The frame's extra size, from a window placed the plain way.
    QWidget* probe = open(kSingle);
    // For example, a frame of 310x230 around an editor of 300x200 gives an extra of 10x30.
    // Subtracting it means a full rectangle fills the workspace including the frame.
    const QSize extra = frameOf(probe)->size() - probe->size();
    ASSERT_TRUE(extra.isValid());
    const QSize size = c.absolute ? c.sizeOrShrink : workspace()->size() - extra - c.sizeOrShrink;
    const QRect rect(c.topLeft, size);

    // The rectangle is measured in the editor's own size but in the frame's position.
    QWidget* editor = open(kTool, &rect);
    ASSERT_NE(editor, nullptr);
    QMdiSubWindow* frame = frameOf(editor);
    EXPECT_EQ(frame->isMaximized(), c.maximised);
    // Position and size are only defined for a frame that is not maximised.
    if (!c.maximised) {
        EXPECT_EQ(frame->pos(), rect.topLeft());
        EXPECT_EQ(editor->size(), rect.size());
    }
}

// Only the first case expects maximising. Moving one pixel right or narrowing by one pixel keeps
// the frame a normal window, and the last case gives a size of its own.
INSTANTIATE_TEST_SUITE_P(Cases, EditorPlacementTest, ::testing::Values(
    PlacementCase{"WholeWorkspaceAtOrigin", QPoint(0, 0), QSize(0, 0), false, true},
    PlacementCase{"WholeWorkspaceElsewhere", QPoint(1, 0), QSize(0, 0), false, false},
    PlacementCase{"NarrowerAtOrigin", QPoint(0, 0), QSize(1, 0), false, false},
    PlacementCase{"SmallAnywhere", QPoint(10, 20), QSize(220, 130), true, false}),
    [](const ::testing::TestParamInfo<PlacementCase>& info) { return std::string(info.param.name); });

TEST_F(WorkspaceFixtureTest, HideOnClose_ClosingHidesAndReopeningRestoresWhereItWas)
{
    start({kWindows});
    const QRect placed(30, 40, 250, 150);
    QPointer<QWidget> hiding = open(kHiding, &placed);
    ASSERT_NE(hiding, nullptr);
    QMdiSubWindow* frame = frameOf(hiding);
    EXPECT_EQ(frame->pos(), QPoint(30, 40));
    EXPECT_EQ(hiding->size(), QSize(250, 150));
    // The frame is moved after opening, so the reopening below can show that the geometry at close
    // time is kept, not the geometry at placement.
    frame->move(60, 70);

    EXPECT_EQ(server()->CS_closeEditor(hiding), kSuccess);
    // Deferred deletions are processed first, so a hidden editor that survives this call really
    // outlived the close.
    flushDeletes();
    ASSERT_NE(hiding, nullptr);
    EXPECT_TRUE(hiding->isHidden());
    EXPECT_EQ(opened(kHiding), hiding.data());

    // Moved and resized while hidden, it comes back where it was closed.
    frame->move(0, 0);
    // Changes made while hidden are dropped: the frame returns to 60,70 and the editor to 250x150.
    frame->resize(100, 100);
    EXPECT_EQ(open(kHiding), hiding.data());
    // Reopening reuses the hidden editor instead of creating a second instance.
    EXPECT_EQ(createdInstances(), QList<quintptr>{kHiding});
    EXPECT_TRUE(hiding->isVisible());
    EXPECT_EQ(frameOf(hiding)->pos(), QPoint(60, 70));
    EXPECT_EQ(hiding->size(), QSize(250, 150));

    // An editor that does not hide goes with its frame.
    QPointer<QWidget> single = open(kSingle);
    // For an editor that does not hide, closing deletes it and clears its key, so `opened` answers
    // null.
    server()->CS_closeEditor(single);
    flushDeletes();
    EXPECT_EQ(single, nullptr);
    EXPECT_EQ(opened(kSingle), nullptr);
    EXPECT_EQ(windowTitles(), QStringList{"Hiding"});
}

// A command entry returns no widget. Its widget is still bound by EX_postInitialize, executed once
// and deleted later, and it never gets a workspace window or a sub id.
TEST_F(WorkspaceFixtureTest, Command_IsExecutedAndDeleted)
{
    start({kWindows});
    EXPECT_EQ(open(kCommand), nullptr);
    EXPECT_EQ(calls(kWindows, QStringLiteral("EX_execute")).size(), 1);
    const QList<QList<quintptr>> bound = calls(kWindows, QStringLiteral("EX_postInitialize"));
    ASSERT_EQ(bound.size(), 1);
    // The second argument logged by EX_postInitialize is the widget's address. A QPointer to it
    // shows when it is deleted.
    QPointer<QWidget> command = reinterpret_cast<QWidget*>(bound.first().value(1));
    EXPECT_TRUE(windowTitles().isEmpty());
    EXPECT_TRUE(calls(kWindows, QStringLiteral("GP_selectSubId")).isEmpty());
    flushDeletes();
    EXPECT_EQ(command, nullptr);
    EXPECT_TRUE(lockFreeForOtherThreads(api()));

    // A dialog entry is executed too for a caller that wants no widget.
    server()->editor_helper(true, kDialog, descriptor(kWindows), nullptr, nullptr, 0);
    // Calling editor_helper with a null output executes the dialog entry instead of handing it
    // back.
    EXPECT_EQ(calls(kWindows, QStringLiteral("EX_execute")).size(), 2);
}

// A dialog is returned with no parent and without being executed. The caller owns it, and here the
// unique_ptr deletes it.
TEST_F(WorkspaceFixtureTest, Dialog_IsHandedToTheCallerUnexecuted)
{
    start({kWindows});
    std::unique_ptr<QWidget> dialog(open(kDialog));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Dialog"));
    EXPECT_EQ(dialog->parentWidget(), nullptr);
    EXPECT_TRUE(calls(kWindows, QStringLiteral("EX_execute")).isEmpty());
    EXPECT_TRUE(windowTitles().isEmpty());
    EXPECT_TRUE(lockFreeForOtherThreads(api()));
}

// GP_create's second argument records whether the memory API lock was held: 1 for the plain editor
// and 0 for the one flagged to skip the lock.
TEST_F(WorkspaceFixtureTest, NoLockFlag_EditorIsMadeWithoutTheMemoryAPILock)
{
    start({kWindows});
    open(kSingle);
    open(kUnlocked);
    const QList<QList<quintptr>> created = calls(kWindows, QStringLiteral("GP_create"));
    ASSERT_EQ(created.size(), 2);
    EXPECT_EQ(created.at(0), (QList<quintptr>{kSingle, 1}));
    EXPECT_EQ(created.at(1), (QList<quintptr>{kUnlocked, 0}));
}

// Opening the exclusive editor closes the add-on's other windows. An editor that hides on close is
// only hidden, while the others are deleted.
TEST_F(WorkspaceFixtureTest, CloseOthers_OpeningClosesTheAddOnsOtherWindows)
{
    start({kWindows});
    QPointer<QWidget> single = open(kSingle);
    QPointer<QWidget> hiding = open(kHiding);
    QWidget* exclusive = open(kExclusive);
    flushDeletes();
    EXPECT_EQ(single, nullptr);
    ASSERT_NE(hiding, nullptr);
    EXPECT_TRUE(hiding->isHidden());
    EXPECT_TRUE(exclusive->isVisible());
    // Opened again, it leaves itself open.
    EXPECT_EQ(open(kExclusive), exclusive);
    // Reopening the exclusive editor does not close it.
    EXPECT_TRUE(exclusive->isVisible());
}

// Passing index 0 with a null class opens every default editor of every add-on. Here they come
// only from the windows add-on, created in the order kSingle, kHiding, kAlone.
TEST_F(WorkspaceFixtureTest, DefaultEditors_IndexZeroOpensOnlyThose)
{
    start({kWindows, kNoEditors});
    m_component->createEditorByCLSID(0, true, QUuid(), 0, nullptr, server(), nullptr);
    EXPECT_EQ(createdInstances(), (QList<quintptr>{kSingle, kHiding, kAlone}));
    EXPECT_EQ(calls(kWindows, QStringLiteral("GP_inforamtion")).size(),
              calls(kWindows, QStringLiteral("GP_releaseInformation")).size()
                  - calls(kWindows, QStringLiteral("GP_rawInformation")).size());
    // The last default editor closes the others as it opens.
    flushDeletes();
    // kAlone opens last and closes the other two. kSingle is deleted and kHiding only hides.
    EXPECT_EQ(opened(kSingle), nullptr);
    ASSERT_NE(opened(kHiding), nullptr);
    EXPECT_TRUE(opened(kHiding)->isHidden());
    QPointer<QWidget> alone = opened(kAlone);
    ASSERT_NE(alone, nullptr);
    EXPECT_TRUE(alone->isVisible());

    // Opened by default once more, it closes the others again but never itself.
    m_component->createEditorByCLSID(0, true, QUuid(), 0, nullptr, server(), nullptr);
    // The second default run creates no new kAlone, because the existing one is returned, and it
    // leaves that editor visible.
    flushDeletes();
    ASSERT_NE(alone, nullptr);
    EXPECT_EQ(opened(kAlone), alone.data());
    EXPECT_TRUE(alone->isVisible());
    EXPECT_EQ(opened(kSingle), nullptr);

    // By class: only the add-on of that class, with the index given.
    QWidget* tool = nullptr;
    // With a class given, only the add-on of that class is searched, and the index names the
    // editor directly.
    m_component->createEditorByCLSID(0, true, classOf(kWindows), kTool, &tool, server(), nullptr);
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->windowTitle(), QStringLiteral("Tool"));
    QWidget* none = tool;
    // The first menus add-on creates nothing for this index. The output pointer is preset to
    // `tool` to show that the call leaves it unchanged.
    m_component->createEditorByCLSID(0, true, classOf(kMenusA), kTool, &none, server(), nullptr);
    EXPECT_EQ(none, tool);
    EXPECT_EQ(createdInstances().count(kTool), 1);
}

// The log is cleared so that only calls made by the openings below are counted.
TEST_F(WorkspaceFixtureTest, ControlModifier_ReadsTheRawDescription)
{
    start({kWindows});
    AddOnLog::clear();
    // With the Control modifier the description is read only raw. With Shift, as below, it is read
    // through GP_inforamtion.
    open(kSingle, nullptr, NS_Utilities::kControlButton);
    EXPECT_EQ(calls(kWindows, QStringLiteral("GP_rawInformation")), QList<QList<quintptr>>{{kSingle}});
    EXPECT_TRUE(calls(kWindows, QStringLiteral("GP_inforamtion")).isEmpty());
    open(kMulti, nullptr, NS_Utilities::kShiftButton);
    EXPECT_EQ(calls(kWindows, QStringLiteral("GP_inforamtion")), QList<QList<quintptr>>{{kMulti}});
}

// This editor reports instance 40, so its window is keyed under 40 and not under its menu index.
// It also selects sub id 7.
TEST_F(WorkspaceFixtureTest, InstanceNumber_NamesTheWindowAndSubIdentifierSelects)
{
    start({kWindows});
    QWidget* numbered = open(kNumbered);
    ASSERT_NE(numbered, nullptr);
    EXPECT_EQ(createdInstances(), QList<quintptr>{40});
    EXPECT_EQ(calls(kWindows, QStringLiteral("GP_selectSubId")), (QList<QList<quintptr>>{{quintptr(numbered), 7}}));
    EXPECT_EQ(opened(40), numbered);
    EXPECT_EQ(opened(kNumbered), nullptr);
}

// When the add-on creates no widget, nothing is added to the workspace, no sub id is selected and
// the lock is released.
TEST_F(WorkspaceFixtureTest, NothingCreated_OpeningEndsQuietly)
{
    start({kWindows});
    EXPECT_EQ(open(kNothing), nullptr);
    EXPECT_TRUE(workspace()->subWindowList().isEmpty());
    EXPECT_TRUE(calls(kWindows, QStringLiteral("GP_selectSubId")).isEmpty());
    EXPECT_EQ(opened(kNothing), nullptr);
    EXPECT_TRUE(lockFreeForOtherThreads(api()));

    // Without a workspace nothing is made at all.
    server()->UI_assignContext(nullptr, nullptr);
    // With the context cleared there is no workspace, so no creation is even attempted and the log
    // still holds only kNothing.
    EXPECT_EQ(open(kSingle), nullptr);
    EXPECT_EQ(createdInstances(), QList<quintptr>{kNothing});
}

// ---- The resource check ---------------------------------------------------------------------------

TEST_F(WorkspaceFixtureTest, ResourceCheck_HiddenWindowsAreDestroyedForASecondAttempt)
{
    // Only destroying the hidden editor lifts the system limit, through the `destroyed`
    // connection. A successful open therefore shows that the retry destroyed the hidden windows.
    start({kWindows});
    QPointer<QWidget> hiding = open(kHiding);
    server()->CS_closeEditor(hiding);
    ASSERT_TRUE(hiding && hiding->isHidden());
    QObject::connect(hiding, &QObject::destroyed, [] { NS_Utilities::setSystemLimitReached(false); });
    SystemLimitGuard limit;

    QWidget* single = open(kSingle);
    ASSERT_NE(single, nullptr);
    EXPECT_EQ(hiding, nullptr);
    // kSingle appears twice: once for the refused first attempt and once for the retry after the
    // hidden window is gone.
    EXPECT_EQ(createdInstances(), (QList<quintptr>{kHiding, kSingle, kSingle}));
    EXPECT_TRUE(single->isVisible());
    EXPECT_TRUE(lockFreeForOtherThreads(api()));
}

TEST_F(WorkspaceFixtureTest, ResourceCheck_HiddenEditorsAnywhereArePurgedForAThirdAttempt)
{
    start({kWindows});
    // The key keeps the first; the second, hidden, is known to the key table only as an editor.
    QWidget* first = open(kMulti);
    // Once hidden, the second kMulti editor is not the one its key points to, so only the purge of
    // hidden editors found anywhere can reach it.
    QPointer<QWidget> second = open(kMulti);
    ASSERT_TRUE(first && second);
    second->hide();
    QObject::connect(second, &QObject::destroyed, [] { NS_Utilities::setSystemLimitReached(false); });
    SystemLimitGuard limit;

    QWidget* single = open(kSingle);
    ASSERT_NE(single, nullptr);
    EXPECT_EQ(second, nullptr);
    EXPECT_TRUE(first->isVisible());
    // Three kSingle attempts are logged here, and only the third follows the purge that lifts the
    // limit.
    EXPECT_EQ(createdInstances(), (QList<quintptr>{kMulti, kMulti, kSingle, kSingle, kSingle}));
    EXPECT_EQ(windowTitles(), (QStringList{"Multi", "Single"}));
}

// With the limit never lifted, all three attempts fail, the open returns null, nothing visible is
// touched and the lock is still released.
TEST_F(WorkspaceFixtureTest, ResourceCheck_RefusedEverywhereOpensNothing)
{
    start({kWindows});
    QWidget* visible = open(kMulti);
    SystemLimitGuard limit;
    EXPECT_EQ(open(kSingle), nullptr);
    EXPECT_EQ(createdInstances(), (QList<quintptr>{kMulti, kSingle, kSingle, kSingle}));
    EXPECT_EQ(windowTitles(), QStringList{"Multi"});
    EXPECT_TRUE(visible->isVisible());
    EXPECT_TRUE(lockFreeForOtherThreads(api()));
}

// ---- Client services of the windows ---------------------------------------------------------------

struct OpenedQuery {
    const char* name;
    int instance;
    bool withOut;
    int32_t result;
};

void PrintTo(const OpenedQuery& c, std::ostream* out)
{
    *out << c.name;
}

class EditorOpenedTest : public WorkspaceFixtureTest, public ::testing::WithParamInterface<OpenedQuery> {};

// The output is preset to a non-null sentinel, so the check for null shows the call wrote to it.
TEST_P(EditorOpenedTest, IsEditorOpened_AnswersForKeysNeverOpened)
{
    const OpenedQuery& c = GetParam();
    start({kWindows});
    open(kSingle);
    QWidget* widget = reinterpret_cast<QWidget*>(quintptr(0x10));
    EXPECT_EQ(server()->CS_isEditorOpened(classOf(kWindows), c.instance, c.withOut ? &widget : nullptr), c.result);
    if (c.withOut) {
        EXPECT_EQ(widget, nullptr);
    }
}

// A never-opened positive instance succeeds with a null widget. Instance 0, a negative instance,
// or a missing output pointer each fail.
INSTANTIATE_TEST_SUITE_P(Cases, EditorOpenedTest, ::testing::Values(
    OpenedQuery{"NeverOpened", kMulti, true, kSuccess},
    OpenedQuery{"InstanceZero", 0, true, kFailure},
    OpenedQuery{"NegativeInstance", -1, true, kFailure},
    OpenedQuery{"NoOutPointer", kSingle, false, kFailure}),
    [](const ::testing::TestParamInfo<OpenedQuery>& info) { return std::string(info.param.name); });

// An editor open under one class is not found by a query for another class with the same instance.
TEST_F(WorkspaceFixtureTest, IsEditorOpened_OtherClassIsNotTheWindow)
{
    start({kWindows});
    open(kSingle);
    QWidget* widget = nullptr;
    EXPECT_EQ(server()->CS_isEditorOpened(classOf(kMenusA), kSingle, &widget), kSuccess);
    EXPECT_EQ(widget, nullptr);
}

// Closing with null deletes every editor, including those that hide on close, and clears their
// keys.
TEST_F(WorkspaceFixtureTest, CloseEditor_NullClosesEveryWindowAndDestroysTheHiddenOnes)
{
    start({kWindows});
    QPointer<QWidget> single = open(kSingle);
    QPointer<QWidget> multi = open(kMulti);
    QPointer<QWidget> hiding = open(kHiding);
    EXPECT_EQ(server()->CS_closeEditor(nullptr), kSuccess);
    flushDeletes();
    EXPECT_EQ(single, nullptr);
    EXPECT_EQ(multi, nullptr);
    EXPECT_EQ(hiding, nullptr);
    EXPECT_TRUE(workspace()->subWindowList().isEmpty());
    EXPECT_EQ(opened(kHiding), nullptr);
    EXPECT_TRUE(lockFreeForOtherThreads(api()));
}

// Both closes are called off the GUI thread and answer kFailure. The editor stays open and visible
// afterwards.
TEST_F(WorkspaceFixtureTest, CloseEditor_FromAHostThreadClosesNothing)
{
    start({kWindows});
    QWidget* single = open(kSingle);
    int32_t one = kSuccess;
    int32_t all = kSuccess;
    std::unique_ptr<QThread> thread(QThread::create([&] {
        one = server()->CS_closeEditor(single);
        all = server()->CS_closeEditor(nullptr);
    }));
    thread->start();
    thread->wait();
    EXPECT_EQ(one, kFailure);
    EXPECT_EQ(all, kFailure);
    flushDeletes();
    EXPECT_EQ(opened(kSingle), single);
    EXPECT_TRUE(single->isVisible());
}

// A null output fails. With no editor open the call succeeds and writes null over the sentinel.
TEST_F(WorkspaceFixtureTest, ActiveWindow_AnswersTheFrontEditorWhichCloseCloses)
{
    start({kWindows});
    EXPECT_EQ(server()->CS_activeWindow(nullptr), kFailure);
    QWidget* front = reinterpret_cast<QWidget*>(quintptr(0x10));
    EXPECT_EQ(server()->CS_activeWindow(&front), kSuccess);
    EXPECT_EQ(front, nullptr);

    QPointer<QWidget> single = open(kSingle);
    QPointer<QWidget> multi = open(kMulti);
    server()->CS_activeWindow(&front);
    EXPECT_EQ(front, multi.data());
    // The answer is the editor widget, not the MDI frame around it.
    EXPECT_NE(front, frameOf(multi));

    // "Close" in the windows menu closes the front editor only.
    QMenu* windows = barMenu(QStringLiteral("&Windows"));
    // The enabled state of the items is set when the menu is about to show, so the signal is
    // emitted by hand before reading it.
    emit windows->aboutToShow();
    QAction* close = windows->actions().at(0);
    ASSERT_TRUE(close->isEnabled());
    close->trigger();
    flushDeletes();
    EXPECT_EQ(multi, nullptr);
    ASSERT_NE(single, nullptr);
    EXPECT_EQ(windowTitles(), QStringList{"Single"});

    // "Close All" closes the rest; then the items are disabled.
    windows->actions().at(1)->trigger();
    // After "Close All" the workspace is empty, and the next refresh disables both items.
    flushDeletes();
    EXPECT_EQ(single, nullptr);
    emit windows->aboutToShow();
    EXPECT_FALSE(windows->actions().at(0)->isEnabled());
    EXPECT_FALSE(windows->actions().at(1)->isEnabled());
}

// The keys shown beside "Close" and "Close All" work as the entries do: each editor's frame has a
// menu of its own that closes it on the same key, and a key two actions share fires neither.
TEST_F(WorkspaceFixtureTest, CloseKeys_CloseTheFrontEditorThenAllWithoutAnAmbiguousKey)
{
    // The page has to be the active window for the key presses to reach the editors' shortcuts.
    start({kWindows});
    QPointer<QWidget> single = open(kSingle);
    QPointer<QWidget> multi = open(kMulti);
    ASSERT_TRUE(single && multi);
    m_page->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_page.get()));
    ASSERT_EQ(workspace()->activeSubWindow(), frameOf(multi));

    // Collects Qt warnings, so that an ambiguous shortcut would show up as a failure at the end.
    QtWarnings warnings;
    QTest::keyClick(multi, Qt::Key_W, Qt::ControlModifier);
    flushDeletes();
    EXPECT_EQ(multi, nullptr);
    ASSERT_NE(single, nullptr);
    EXPECT_EQ(windowTitles(), QStringList{"Single"});

    // A second editor again, the first in front: Ctrl+Alt+W closes both.
    multi = open(kMulti);
    // With the older editor in front, Ctrl+Alt+W must still close both editors.
    workspace()->setActiveSubWindow(frameOf(single));
    ASSERT_EQ(workspace()->activeSubWindow(), frameOf(single));
    QTest::keyClick(single, Qt::Key_W, Qt::ControlModifier | Qt::AltModifier);
    flushDeletes();
    EXPECT_EQ(single, nullptr);
    EXPECT_EQ(multi, nullptr);
    EXPECT_TRUE(warnings.taken().isEmpty()) << warnings.taken().join(QLatin1Char('\n')).toStdString();
}

// ---- Life cycle -----------------------------------------------------------------------------------

TEST_F(WorkspaceFixtureTest, AssignContext_HiddenEditorsStayWhileTheMemoryAPIRuns)
{
    start({kWindows});
    QPointer<QWidget> hiding = open(kHiding);
    server()->CS_closeEditor(hiding);
    ASSERT_TRUE(hiding && hiding->isHidden());

    // A page going away keeps the editors that only hide, for the next page.
    EXPECT_EQ(server()->UI_assignContext(nullptr, workspace()), kFailure);
    EXPECT_NE(hiding, nullptr);
    m_factory.api.MAPI_closingDown(true);
    EXPECT_EQ(server()->UI_assignContext(nullptr, workspace()), kSuccess);
    EXPECT_EQ(hiding, nullptr);
}

// Editors leave in four ways: moved out and then closed, hidden and purged, deleted outright, or,
// for the workspace, left untouched. Afterwards the lock must be free and the memory API not
// suspended.
TEST_F(WorkspaceFixtureTest, LockBalance_AnotherThreadTakesTheLockAfterEditorsComeAndGo)
{
    start({kWindows});
    QPointer<QWidget> single = open(kSingle);
    QPointer<QWidget> multi = open(kMulti);
    QPointer<QWidget> hiding = open(kHiding);
    QPointer<QWidget> numbered = open(kNumbered);
    ASSERT_TRUE(single && multi && hiding && numbered);

    // Moved out of the workspace into a parent of their own, then closed and deleted later.
    QWidget holder;
    // The instance is marked as for a move before the parent changes, just as the server leaves it
    // after a move into another parent.
    for (QWidget* editor : {single.data(), multi.data()}) {
        UserInterfaceServerProbe::markMovedIntoParent(server(), editor);
        editor->setParent(&holder);
    }
    single->close();
    multi->close();
    // Closed into hiding, and purged; one deleted outright.
    server()->CS_closeEditor(hiding);
    // Deleted directly, with no close through the server at all.
    delete numbered.data();
    flushDeletes();
    server()->destroyHiddenWindows();
    EXPECT_EQ(single, nullptr);
    EXPECT_EQ(multi, nullptr);
    EXPECT_EQ(hiding, nullptr);
    EXPECT_TRUE(lockFreeForOtherThreads(api()));
    EXPECT_EQ(m_factory.api.MAPI_suspended(), 0);
}
