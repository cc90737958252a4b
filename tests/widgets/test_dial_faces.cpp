/*
 * Renders a knob dial on a striped editor window and compares the window's pixels with stored
 * reference images under "widgets", one image per face: plain, focused, disabled with and without
 * a disabled row, and transparent. Every test starts from the same fixture state (knob artwork
 * split into 29 sub-images, range 0..127, value 96, placed at 10,10), changes one setting and then
 * compares.
 */
#include "EditorWindowStub.h"
#include "ReferenceImage.h"

#include <Artwork.h>
#include <CDial.h>

#include <gtest/gtest.h>

#include <QPainter>
#include <QTest>

namespace {

// A dial with the editor's pan knob on a small panel of an editor window, at the value 96 of
// 0..127. The panel is striped so that a mask shows: what the mask cuts away shows the stripes.
class DialFaceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.setFixedSize(56, 56);
        window.setAutoFillBackground(true);
        QPalette palette = window.palette();
        palette.setBrush(QPalette::Window, stripes());
        window.setPalette(palette);
        dial = new CDial(&window, "pan");
        dial->setCombinedImage(QPixmap::fromImage(NS_Artwork::renderArtwork(QStringLiteral("pirel_knob2states.png"))));
        dial->setnSubImages(29);
        dial->move(10, 10);
        dial->setRange(0, 127);
        dial->setValue(96);
        // Applies the widget's style before any test measures or renders the dial.
        dial->ensurePolished();
    }

    static QBrush stripes()
    {
        // An 8x8 tile whose top four rows are lighter and bottom four darker, so the tiled brush
        // gives horizontal stripes 4 px high.
        QPixmap tile(8, 8);
        tile.fill(QColor(0x3a, 0x3d, 0x44));
        QPainter painter(&tile);
        painter.fillRect(0, 0, 8, 4, QColor(0x58, 0x5e, 0x6a));
        return QBrush(tile);
    }

    EditorWindowStub window;
    CDial* dial = nullptr;
};

TEST_F(DialFaceTest, DialFace_Plain)
{
    // The test never resizes the dial, so this 36x36 comes from the dial's own sizing, not from
    // the fixture.
    EXPECT_EQ(dial->size(), QSize(36, 36));
    EXPECT_TRUE(matchesReference(window, QStringLiteral("widgets"), QStringLiteral("dial-plain")));
}

TEST_F(DialFaceTest, DialFace_FocusedIsTinted)
{
    dial->setFocusColor(QColor(255, 170, 0));
    window.show();
    window.activateWindow();
    // A widget only takes focus in an active window, so the test stops here rather than compare an
    // unfocused face.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    dial->setFocus();
    ASSERT_TRUE(dial->hasFocus());
    EXPECT_TRUE(matchesReference(window, QStringLiteral("widgets"), QStringLiteral("dial-focused")));
}

TEST_F(DialFaceTest, DialFace_DisabledWithoutADisabledRowIsGrey)
{
    dial->setEnabled(false);
    EXPECT_TRUE(matchesReference(window, QStringLiteral("widgets"), QStringLiteral("dial-disabled-grey")));
}

TEST_F(DialFaceTest, DialFace_DisabledWithADisabledRowDrawsThatRow)
{
    // The disabled row index is set before disabling, so the dial draws that row instead of a grey
    // face.
    dial->setdisabledImageIndex(0);
    dial->setEnabled(false);
    EXPECT_TRUE(matchesReference(window, QStringLiteral("widgets"), QStringLiteral("dial-disabled-row")));
}

TEST_F(DialFaceTest, DialFace_TransparentIsMaskedToTheKnob)
{
    dial->setTransparent(true);
    EXPECT_TRUE(matchesReference(window, QStringLiteral("widgets"), QStringLiteral("dial-transparent")));
}

} // namespace
