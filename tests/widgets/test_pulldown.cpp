/*
 * Tests CPullDownMenu on ModeBindingTest's fake memory API: how it parses its item list, offsets
 * and sorts values, keeps check marks, steps through images, sizes itself in image mode and opens
 * its menu. The helpers read the menu's actions, whose data holds the entry id, to compare texts,
 * ids and check states. Each test's SetUp gives it an unbound pull-down on the part-mode address;
 * only tests that call bind connect it, so the rest write nothing.
 */
#include "ButtonClicks.h"
#include "test_popup_binding.h"

#include <CMenuObject.h>
#include <CPullDownMenu.h>
#include <WidgetUtilities.h>

#include <gtest/gtest.h>

#include <QAction>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

namespace {

// Rows of 16x16 pixels in colours that tell the rows apart.
QPixmap strip(int rows)
{
    // Each row is 16x16 with a hue 60 steps past the row before: 0, 60 and 120 for three rows.
    QPixmap picture(16, 16 * rows);
    QPainter painter(&picture);
    for (int row = 0; row < rows; ++row)
        painter.fillRect(0, row * 16, 16, 16, QColor::fromHsv(row * 60, 255, 255));
    return picture;
}

QStringList entryTexts(const CPullDownMenu& pulldown)
{
    QStringList texts;
    for (const QAction* action : pulldown.menu()->actions())
        texts.append(action->text());
    return texts;
}

QList<int> entryIds(const CPullDownMenu& pulldown)
{
    QList<int> ids;
    for (const QAction* action : pulldown.menu()->actions())
        ids.append(action->data().toInt());
    return ids;
}

QList<int> checkedIds(const CPullDownMenu& pulldown)
{
    QList<int> ids;
    for (const QAction* action : pulldown.menu()->actions())
        if (action->isChecked())
            ids.append(action->data().toInt());
    return ids;
}

// Returns null when no entry has the id; the tests dereference the result directly.
QAction* entry(const CPullDownMenu& pulldown, int id)
{
    for (QAction* action : pulldown.menu()->actions())
        if (action->data().toInt() == id)
            return action;
    return nullptr;
}

// Counts the left-button releases that reach a widget.
struct ReleaseCounter : QObject {
    int count = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonRelease
            && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            ++count;
        // Returning false lets the release reach the widget, so counting changes nothing.
        return false;
    }
};

class PullDownTest : public ModeBindingTest {
protected:
    // Runs after the ModeBindingTest constructor, so the address and the range 0 to 15 already
    // exist.
    void SetUp() override
    {
        pulldown = new CPullDownMenu(&window, "mode");
        pulldown->setGeometry(10, 10, 80, 18);
        pulldown->setNamedAddress(address());
    }
    void report(int value) { ModeBindingTest::report(*pulldown, value); }

    CPullDownMenu* pulldown = nullptr;
};

TEST_F(PullDownTest, PullDown_UnboundListShowsTheFirstItemWithoutWriting)
{
    QSignalSpy changed(pulldown, SIGNAL(valueChanged(int)));
    EXPECT_EQ(pulldown->selectedItem(), -1);
    // The empty piece between C and D is dropped, leaving three items, and the action text doubles
    // the ampersand so Qt shows it rather than taking it as a mnemonic.
    pulldown->setMenuItemList(QStringLiteral("A&B;C;;D"));
    EXPECT_EQ(pulldown->items(), 3);
    EXPECT_EQ(pulldown->menuItemList(), QStringLiteral("A&B;C;D"));
    EXPECT_EQ(entryTexts(*pulldown), (QStringList{QStringLiteral("A&&B"), QStringLiteral("C"), QStringLiteral("D")}));
    EXPECT_EQ(pulldown->selectedItem(), 0);
    EXPECT_EQ(checkedIds(*pulldown), QList<int>{0});
    EXPECT_EQ(changed.count(), 0);
    EXPECT_TRUE(api.writes.isEmpty());
}

TEST_F(PullDownTest, PullDown_OffsetShowsIncomingValuesAndChoicesWrite)
{
    // With lowest 5 the items a to e stand for 5 to 9: stored 6 selects item 1, a reported 7 item
    // 2, and choosing id 4 writes 5 + 4 = 9.
    setLowest(5);
    bind();
    store(6);
    pulldown->setMenuItemList(QStringLiteral("a;b;c;d;e"));
    EXPECT_EQ(pulldown->valueOffset(), 5);
    EXPECT_EQ(pulldown->selectedItem(), 1);
    // Applying the stored value writes the same value again, which the memory API ignores.
    EXPECT_EQ(written(), QList<int>{6});
    api.writes.clear();
    report(7);
    EXPECT_EQ(pulldown->selectedItem(), 2);
    EXPECT_EQ(checkedIds(*pulldown), QList<int>{2});
    EXPECT_TRUE(api.writes.isEmpty()) << "a shown value is not written back";

    QSignalSpy changed(pulldown, SIGNAL(valueChanged(int)));
    entry(*pulldown, 4)->trigger();
    EXPECT_EQ(written(), QList<int>{9});
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(checkedIds(*pulldown), QList<int>{4});

    // 11 lies above 9 and 4 and -1 below 5, so none changes the selection; the ids -1, 5 and 99
    // fall outside 0 to 4 and write nothing.
    for (int outside : {11, 4, -1}) {
        report(outside);
        EXPECT_EQ(pulldown->selectedItem(), 4) << outside;
    }
    for (int id : {-1, 5, 99})
        pulldown->indexChanged(id);
    EXPECT_EQ(written(), QList<int>{9});
}

TEST_F(PullDownTest, PullDown_SortedItemsListInNumericOrderAndWriteTheirPosition)
{
    pulldown->setSorted(true);
    bind();
    // Entries list numerically as 10, 20, 30, and a write sends the item's position in the given
    // list: "20" is position 2 and "10" position 1, giving the writes 2 and 1.
    pulldown->setMenuItemList(QStringLiteral("30;10;20"));
    EXPECT_EQ(pulldown->selectedItem(), 2) << "the stored 0 is the item 30";
    api.writes.clear();
    EXPECT_EQ(entryTexts(*pulldown), (QStringList{QStringLiteral("10"), QStringLiteral("20"), QStringLiteral("30")}));
    EXPECT_EQ(entryIds(*pulldown), (QList<int>{0, 1, 2}));
    EXPECT_EQ(pulldown->menuToMemapi(0), 1);
    EXPECT_EQ(pulldown->memapiToMenu(0), 2);
    entry(*pulldown, 1)->trigger();
    entry(*pulldown, 0)->trigger();
    EXPECT_EQ(written(), (QList<int>{2, 1}));

    // A piece not written as a plain number gets id -1; choosing it writes nothing.
    pulldown->setMenuItemList(QStringLiteral("5;07"));
    EXPECT_EQ(entryIds(*pulldown), (QList<int>{-1, 0}));
    api.writes.clear();
    entry(*pulldown, -1)->trigger();
    EXPECT_TRUE(api.writes.isEmpty());
}

TEST_F(PullDownTest, PullDown_EmptyListClearsTheMenuAndTheText)
{
    pulldown->setMenuItemList(QStringLiteral("a;b"));
    // ";" holds no pieces, and with an empty list menuToMemapi passes 1 through unchanged.
    pulldown->setMenuItemList(QStringLiteral(";"));
    EXPECT_EQ(pulldown->items(), 0);
    EXPECT_TRUE(pulldown->menu()->actions().isEmpty());
    EXPECT_EQ(pulldown->selectedItem(), -1);
    EXPECT_EQ(pulldown->menuToMemapi(1), 1);
}

TEST_F(PullDownTest, PullDown_CheckMarksFollowWantCheck)
{
    pulldown->setMenuItemList(QStringLiteral("a;b;c"));
    pulldown->setWantCheck(false);
    EXPECT_TRUE(checkedIds(*pulldown).isEmpty());
    pulldown->indexChanged(2);
    EXPECT_TRUE(checkedIds(*pulldown).isEmpty());
    pulldown->setWantCheck(true);
    // Turning check marks back on marks the entry selected while they were off.
    EXPECT_EQ(checkedIds(*pulldown), QList<int>{2});
}

TEST_F(PullDownTest, PullDown_SteppingSlots)
{
    pulldown->setMenuItemList(QStringLiteral("a;b;c"));
    pulldown->indexChanged(2);
    // Stepping up is bounded by the number of images, one in text mode, so from 2 it lands on 0;
    // stepping down stops at 0.
    pulldown->incMenu();
    EXPECT_EQ(pulldown->selectedIndex(), 0) << "text mode has one image";
    pulldown->indexChanged(2);
    pulldown->decMenu();
    EXPECT_EQ(pulldown->selectedIndex(), 1);
    pulldown->decMenu();
    pulldown->decMenu();
    EXPECT_EQ(pulldown->selectedIndex(), 0);

    pulldown->setCombinedImage(strip(3));
    pulldown->setnSubImages(3);
    pulldown->incMenu();
    pulldown->incMenu();
    pulldown->incMenu();
    // Three steps up from 0 stop at 2, the last image; toggleImage then goes from 2 round to 0 and
    // on to 1.
    EXPECT_EQ(pulldown->selectedIndex(), 2);
    pulldown->toggleImage();
    EXPECT_EQ(pulldown->selectedIndex(), 0);
    pulldown->toggleImage();
    EXPECT_EQ(pulldown->selectedIndex(), 1);
}

TEST_F(PullDownTest, PullDown_ImageModeSizesToOneRow)
{
    pulldown->setCombinedImage(strip(4));
    pulldown->setnSubImages(4);
    // Four sub-images split the 16x64 strip, so the widget sizes to one 16x16 row.
    EXPECT_EQ(pulldown->size(), QSize(16, 16));
    pulldown->setMenuItemList(QStringLiteral("a;b;c;d"));
    pulldown->setCurrentImage(2);
    EXPECT_EQ(pulldown->selectedIndex(), 2);
    pulldown->setCurrentImage(4);
    // Image 4 lies past the last of 0 to 3, so the selection stays at 2.
    EXPECT_EQ(pulldown->selectedIndex(), 2);

    // A count below 1 still has one row: the whole strip.
    pulldown->setnSubImages(0);
    EXPECT_EQ(pulldown->size(), QSize(16, 64));
    window.show();
    // The result follows visibility: true while the pull-down is shown, false once it is hidden.
    EXPECT_TRUE(NS_Utilities::geometry_change<CPullDownMenu>(pulldown));
    pulldown->hide();
    EXPECT_FALSE(NS_Utilities::geometry_change<CPullDownMenu>(pulldown));
}

TEST_F(PullDownTest, PullDown_MenuOpensUnderTheLabelAndAReleaseOutsideLeavesItOpen)
{
    pulldown->setMenuItemList(QStringLiteral("a;b;c"));
    window.show();
    ButtonClicks::sendMouse(pulldown, QEvent::MouseButtonPress, Qt::RightButton);
    // A right-button press does not open the menu.
    EXPECT_FALSE(pulldown->menu()->isVisible());
    ButtonClicks::sendMouse(pulldown, QEvent::MouseButtonPress);
    CMenuObject* menu = pulldown->menu();
    ASSERT_TRUE(menu->isVisible());
    EXPECT_EQ(menu->owner(), pulldown);
    // The menu opens at the label's bottom-left corner in global coordinates, one pixel up so it
    // overlaps the label's last row.
    EXPECT_EQ(menu->pos(), pulldown->mapToGlobal(QPoint(0, pulldown->height() - 1)));

    ReleaseCounter releases;
    // Installed after the opening press, so only later releases are counted.
    pulldown->installEventFilter(&releases);
    // A release at (-5, -5) falls outside the menu and leaves it open.
    ButtonClicks::sendMouse(menu, QEvent::MouseButtonRelease, Qt::LeftButton, QPoint(-5, -5));
    EXPECT_TRUE(menu->isVisible());
    menu->close();
    EXPECT_FALSE(menu->isVisible());
    EXPECT_EQ(releases.count, 1) << "the owner hears the release as the menu goes";

    // With the focus rectangle on, Space on the focused label opens the menu; other keys do nothing.
    pulldown->setEnableFocusRect(true);
    window.activateWindow();
    pulldown->setFocus();
    // Keys only reach the label once it has focus, so the test waits for it and stops if it never
    // comes.
    ASSERT_TRUE(QTest::qWaitFor([&] { return pulldown->hasFocus(); }));
    QTest::keyClick(pulldown, Qt::Key_A);
    EXPECT_FALSE(menu->isVisible());
    QTest::keyClick(pulldown, Qt::Key_Space);
    EXPECT_TRUE(menu->isVisible());
    menu->close();
}

} // namespace
