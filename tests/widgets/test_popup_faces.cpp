/*
 * Checks how CPopup and CPullDownMenu draw themselves, by sampling pixels and by comparing whole
 * pictures with stored reference images through matchesReference under "widgets". The pop-up's
 * face is rendered off screen with updateErasePixmap and read back through facePicture, so its
 * tests need no shown window except for focus. Each pull-down test builds its own window and
 * widgets. openMenu clicks a pull-down's label, grabs the child menu named "popup" while it is
 * visible, measures the left margin of each entry, and closes the menu again so it can be called
 * repeatedly.
 */
#include "EditorWindowStub.h"
#include "ReferenceImage.h"

#include <CPopup.h>
#include <CPullDownMenu.h>

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QPainter>
#include <QTest>

namespace {

// A pop-up of 60x18 on a dark blue ground with three labels, the second selected.
class PopupFaceTest : public ::testing::Test {
protected:
    // Runs before each test, so every test starts from a fresh pop-up parented to the fixture's
    // window, with the second label selected.
    void SetUp() override
    {
        popup = new CPopup(&window, "face");
        popup->setGeometry(0, 0, 60, 18);
        QPalette colours = popup->palette();
        colours.setColor(popup->backgroundRole(), QColor(20, 40, 90));
        popup->setPalette(colours);
        popup->setLabels(QStringLiteral("Poly;Mono;Drum"));
        popup->setSelectText(1, false);
        // Polishing applies the style before the first face is drawn, so the first picture does
        // not differ from later ones.
        popup->ensurePolished();
    }
    QImage face()
    {
        // Called before every read so the picture is taken after the test's latest change, such as
        // disabling the pop-up.
        popup->updateErasePixmap(nullptr);
        return popup->facePicture().toImage();
    }
    // Pixels of the text colour (exactly) in the face.
    static int pixelsOf(const QImage& image, const QColor& colour)
    {
        // The match is exact: shaded edge pixels of antialiased text fall outside the count, so
        // the tests only rely on there being at least one pixel of the colour.
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                count += image.pixelColor(x, y) == colour;
        return count;
    }

    EditorWindowStub window;
    CPopup* popup = nullptr;
};

TEST_F(PopupFaceTest, PopupFace_FillAndText)
{
    const QImage image = face();
    // The pixel one in from the corner is expected to show the ground colour set in SetUp.
    EXPECT_EQ(image.pixelColor(1, 1), QColor(20, 40, 90));
    EXPECT_GT(pixelsOf(image, QColor(165, 207, 211)), 0);
    EXPECT_TRUE(matchesReference(image, QStringLiteral("widgets"), QStringLiteral("popup-plain")));
}

TEST_F(PopupFaceTest, PopupFace_DisabledGreyOrEmpty)
{
    popup->setGreyOnDisable(true);
    popup->setEnabled(false);
    QImage image = face();
    // With grey-on-disable on, the label is drawn in grey and none of it in the normal text
    // colour.
    EXPECT_GT(pixelsOf(image, QColor(128, 128, 128)), 0);
    EXPECT_EQ(pixelsOf(image, QColor(165, 207, 211)), 0);
    EXPECT_TRUE(matchesReference(image, QStringLiteral("widgets"), QStringLiteral("popup-disabled-grey")));

    // Re-enabling first means the next disable happens with grey-on-disable already off.
    popup->setEnabled(true);
    popup->setGreyOnDisable(false);
    popup->setEnabled(false);
    image = face();
    // Every pixel matches the corner pixel, so with grey-on-disable off a disabled pop-up shows
    // its ground and no label.
    EXPECT_EQ(pixelsOf(image, image.pixelColor(1, 1)), image.width() * image.height()) << "only the ground";
    EXPECT_TRUE(matchesReference(image, QStringLiteral("widgets"), QStringLiteral("popup-disabled")));
}

TEST_F(PopupFaceTest, PopupFace_FocusTintAndRectangle)
{
    popup->setFocusColor(QColor(255, 0, 0));
    popup->setEnableFocusRect(true);
    // Focus is only granted to a shown widget in an active window; the wait polls until it
    // arrives, and the assertion ends the test if it never does.
    window.show();
    window.activateWindow();
    popup->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return popup->hasFocus(); }));
    const QImage image = face();
    // Red's hue, full saturation, the ground's value.
    EXPECT_EQ(image.pixelColor(4, 9).hsvHue(), 0);
    EXPECT_TRUE(matchesReference(image, QStringLiteral("widgets"), QStringLiteral("popup-focused")));
}

// ---- The pull-down -------------------------------------------------------------------------------

QPixmap colourRows(int rows)
{
    // Each row is 24x12 with a hue 70 steps past the row before (0, 70, 140, 210 for four rows)
    // and a black 4x6 block moved 4 pixels right per row; row 2's block covers x 10 to 13 and y 27
    // to 32.
    QPixmap picture(24, 12 * rows);
    QPainter painter(&picture);
    for (int row = 0; row < rows; ++row) {
        painter.fillRect(0, row * 12, 24, 12, QColor::fromHsv(row * 70, 200, 230));
        painter.fillRect(2 + row * 4, row * 12 + 3, 4, 6, Qt::black);
    }
    return picture;
}

TEST(PullDownFace, PullDownFace_ImageRowAndText)
{
    EditorWindowStub window;
    auto* images = new CPullDownMenu(&window, "images");
    images->setCombinedImage(colourRows(4));
    // Four sub-images split the 48-pixel-high strip into rows of 12, so the widget sizes to one
    // row of 24x12 and setCurrentImage(2) shows the third row.
    images->setnSubImages(4);
    images->setMenuItemList(QStringLiteral("a;b;c;d"));
    images->setCurrentImage(2);
    EXPECT_EQ(images->size(), QSize(24, 12));
    EXPECT_TRUE(matchesReference(*images, QStringLiteral("widgets"), QStringLiteral("pulldown-image-row2")));

    auto* texts = new CPullDownMenu(&window, "texts");
    texts->setGeometry(0, 20, 70, 16);
    texts->setMenuItemList(QStringLiteral("Single;Layer;Split"));
    // Selects the second entry, "Layer", as a menu choice would.
    texts->indexChanged(1);
    EXPECT_TRUE(matchesReference(*texts, QStringLiteral("widgets"), QStringLiteral("pulldown-text")));
    texts->setEnabled(false);
    EXPECT_TRUE(matchesReference(*texts, QStringLiteral("widgets"), QStringLiteral("pulldown-text-disabled")));
}

// The open menu of a pull-down, as the hand that pressed the label sees it, and per entry whether
// anything is drawn in the margin left of its text (where a check mark or a check box would go).
struct OpenMenu {
    QImage picture;
    QList<bool> marked;
};

OpenMenu openMenu(CPullDownMenu& pulldown)
{
    // The click at (5, 5) lands inside the label and opens its menu.
    QTest::mouseClick(&pulldown, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QMenu* menu = pulldown.findChild<QMenu*>(QStringLiteral("popup"));
    EXPECT_TRUE(menu && menu->isVisible());
    OpenMenu open;
    // EXPECT rather than ASSERT is used above because gtest's ASSERT cannot return a value; a
    // missing menu is reported and an empty result returned.
    if (!menu)
        return open;
    open.picture = menu->grab().toImage();
    // The scanned margin runs from one pixel inside the row's left edge to a space's width plus 14
    // pixels, skipping the row's top and bottom lines.
    const int textLeft = menu->fontMetrics().horizontalAdvance(QLatin1Char(' '));
    for (QAction* action : menu->actions()) {
        const QRect row = menu->actionGeometry(action);
        // The ground is sampled near the row's right end at mid-height, a spot taken to hold no
        // text or mark.
        const QColor ground = open.picture.pixelColor(row.right() - 1, row.center().y());
        bool drawn = false;
        for (int y = row.top() + 1; y < row.bottom(); ++y)
            for (int x = row.left() + 1; x < row.left() + textLeft + 14; ++x)
                drawn = drawn || open.picture.pixelColor(x, y) != ground;
        open.marked.append(drawn);
    }
    // Closing here lets the next call open the menu afresh.
    menu->close();
    return open;
}

TEST(PullDownFace, PullDownFace_OpenMenuTicksTheChosenEntryOnly)
{
    EditorWindowStub window;
    window.resize(120, 40);
    auto* wave = new CPullDownMenu(&window, "wave");
    wave->setGeometry(4, 4, 70, 16);
    wave->setMenuItemList(QStringLiteral("Saw;Square;Triangle"));
    wave->indexChanged(1);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    OpenMenu open = openMenu(*wave);
    EXPECT_EQ(open.marked, (QList<bool>{false, true, false})) << "a mark beside the chosen entry, nothing beside the others";
    EXPECT_TRUE(matchesReference(open.picture, QStringLiteral("widgets"), QStringLiteral("pulldown-menu-check")));

    wave->setWantCheck(false);
    open = openMenu(*wave);
    EXPECT_EQ(open.marked, (QList<bool>{false, false, false})) << "no mark at all";
    EXPECT_TRUE(matchesReference(open.picture, QStringLiteral("widgets"), QStringLiteral("pulldown-menu-nocheck")));
}

} // namespace
