/*
 * Checks CPixmapSwitcher, which shows one row of an image strip and emits indexChanged when that
 * row changes. The fixture gives it a three-row synthetic strip inside a plain QWidget. Tests
 * choose rows through setCurrentImage, toggleImage and presses in a tab area, and read the row
 * back from getCurrentImageID and from the centre pixel of a grab. Palette mode, categories, and
 * zero counts or a missing strip are checked for what they draw and how they size the widget.
 */
#include "SyntheticStrips.h"

#include <CPixmapSwitcher.h>

#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

namespace {

const QSize kCell(24, 10);

using SyntheticStrips::cellColour;
using SyntheticStrips::solidStrip;

// grab() renders the widget with its frame, so the centre pixel is the shown row's colour.
QColor centreOf(QWidget& w)
{
    const QImage image = w.grab().toImage();
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

// Only a press is sent; the tab test shows the switcher picks its row on the press alone.
void press(QWidget* w, const QPoint& at)
{
    QMouseEvent event(QEvent::MouseButtonPress, QPointF(at), QPointF(w->mapToGlobal(at)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &event);
}

class SwitcherTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        switcher = new CPixmapSwitcher(&window, "switch");
        switcher->setCombinedImage(solidStrip(1, 3, kCell));
        switcher->setnSubImages(3);
        switcher->ensurePolished();
    }
    QWidget window;
    CPixmapSwitcher* switcher = nullptr;
};

TEST_F(SwitcherTest, Switcher_ShowsTheChosenRow)
{
    EXPECT_EQ(switcher->size(), kCell);
    EXPECT_FALSE(switcher->hasScaledContents());
    EXPECT_EQ(centreOf(*switcher), cellColour(0, 0));
    QSignalSpy changed(switcher, &CPixmapSwitcher::indexChanged);
    // Choosing 2 returns -1 and emits indexChanged once with 2; the ignored calls below emit
    // nothing more.
    EXPECT_EQ(switcher->setCurrentImage(2), -1);
    EXPECT_EQ(switcher->getCurrentImageID(), 2);
    EXPECT_EQ(centreOf(*switcher), cellColour(0, 2));
    // The same row, a row past the end and a negative row are ignored.
    EXPECT_EQ(switcher->setCurrentImage(2), -1);
    switcher->setCurrentImage(3);
    switcher->setCurrentImage(-1);
    EXPECT_EQ(switcher->getCurrentImageID(), 2);
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed.first().first().toInt(), 2);

    // Categories narrow the widget.
    switcher->setCombinedImage(solidStrip(2, 3, kCell));
    // The strip is now two cells wide; with two categories each category is one cell wide, so the
    // size stays kCell.
    switcher->setnImageCategories(2);
    EXPECT_EQ(switcher->size(), kCell);
}

TEST_F(SwitcherTest, Switcher_ToggleWrapsAndOneRowStays)
{
    switcher->setCurrentImage(2);
    QSignalSpy changed(switcher, &CPixmapSwitcher::indexChanged);
    // From the last row 2 toggling wraps to row 0, then moves on to 1.
    switcher->toggleImage();
    EXPECT_EQ(switcher->getCurrentImageID(), 0);
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed.first().first().toInt(), 0);
    switcher->toggleImage();
    EXPECT_EQ(switcher->getCurrentImageID(), 1);

    CPixmapSwitcher single(&window, "single");
    QSignalSpy none(&single, &CPixmapSwitcher::indexChanged);
    // A switcher given no strip stays at row 0 and emits nothing when toggled.
    single.toggleImage();
    EXPECT_EQ(single.getCurrentImageID(), 0);
    EXPECT_TRUE(none.isEmpty());
}

TEST_F(SwitcherTest, Switcher_ToggleVisible)
{
    window.show();
    ASSERT_TRUE(switcher->isVisible());
    switcher->toggleVisible();
    EXPECT_FALSE(switcher->isVisible());
    switcher->toggleVisible();
    EXPECT_TRUE(switcher->isVisible());
}

TEST_F(SwitcherTest, Switcher_PaletteModeDrawsIntoTheBackground)
{
    switcher->setUsesPalleteBitmap(true);
    switcher->setFrameStyle(QFrame::NoFrame);
    // Nothing until a row is chosen: row 0 is the current one already.
    switcher->setCurrentImage(0);
    // Choosing the current row again changes nothing, so the background is still not filled;
    // moving to row 1 fills it with that row.
    EXPECT_FALSE(switcher->autoFillBackground());
    switcher->setCurrentImage(1);
    EXPECT_TRUE(switcher->autoFillBackground());
    EXPECT_EQ(centreOf(*switcher), cellColour(0, 1));
    switcher->setCurrentImage(0);
    EXPECT_EQ(centreOf(*switcher), cellColour(0, 0));
}

TEST_F(SwitcherTest, Switcher_TabAreaPicksTheRow)
{
    switcher->setCombinedImage(solidStrip(1, 4, QSize(120, 10)));
    switcher->setnSubImages(4);
    // The 100-pixel area from x 10 holds the four rows, a quarter each: x 70 is 60 in, the third
    // quarter, row 2; x 11 is 1 in, row 0.
    switcher->setTabArea(QRect(10, 0, 100, 10));
    press(switcher, QPoint(70, 5));
    EXPECT_EQ(switcher->getCurrentImageID(), 0); // not tabbed
    switcher->setTabbed(true);
    press(switcher, QPoint(70, 5));
    EXPECT_EQ(switcher->getCurrentImageID(), 2);
    // On the edge is not inside.
    press(switcher, QPoint(10, 5));
    EXPECT_EQ(switcher->getCurrentImageID(), 2);
    press(switcher, QPoint(11, 5));
    EXPECT_EQ(switcher->getCurrentImageID(), 0);
}

TEST_F(SwitcherTest, Switcher_NoRowsOrCategoriesOrStripKeepTheSize)
{
    CPixmapSwitcher bad(&window, "bad");
    bad.resize(30, 20);
    bad.setCombinedImage(solidStrip(1, 3, kCell));
    bad.setnSubImages(0);
    bad.ensurePolished();
    EXPECT_EQ(bad.size(), QSize(30, 20));
    // With zero rows these calls and the grab must complete without changing the size.
    bad.setCurrentImage(0);
    bad.toggleImage();
    bad.grab();
    bad.setnSubImages(3);
    EXPECT_EQ(bad.size(), kCell);
    bad.setnImageCategories(0);
    EXPECT_EQ(bad.size(), kCell);
    bad.grab();

    CPixmapSwitcher empty(&window, "empty");
    empty.resize(30, 20);
    empty.setnSubImages(4);
    empty.ensurePolished();
    EXPECT_EQ(empty.size(), QSize(30, 20));
}

} // namespace
