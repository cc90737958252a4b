/*
 * Compares drawn fader faces with stored reference pictures. Each test starts from one fixed
 * flipped fader 0..127 over a synthetic background and changes one thing: value, focus or enabled
 * state. matchesReference then checks the widget's picture against the named one in the widgets
 * set.
 */
#include "EditorWindowStub.h"
#include "ReferenceImage.h"
#include "SyntheticStrips.h"

#include <CFader.h>

#include <gtest/gtest.h>

#include <QPainter>
#include <QTest>

namespace {

// A flipped fader 0..127 with the synthetic two-row thumb (20 x 10 per row) over a synthetic
// background: a dark panel with a groove down the middle and a mark every 16 pixels.
class FaderFaceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.resize(60, 180);
        fader = new CFader(&window, "volume");
        // Height 137 is 127 pixels of travel plus the 10-pixel thumb cell.
        fader->setGeometry(10, 10, 20, 137);
        fader->setThumbImage(SyntheticStrips::solidStrip(1, 2, QSize(20, 10)));
        fader->setnSubImages(2);
        // The background is painted at the fader's size, so it covers the whole face.
        fader->setPixmap(background(fader->size()));
        fader->setFlipValues(true);
        fader->setMinValue(0);
        fader->setMaxValue(127);
        // Polishes now, so the style is applied before the first picture is taken.
        fader->ensurePolished();
    }

    static QPixmap background(const QSize& size)
    {
        QPixmap picture(size);
        picture.fill(QColor(0x3a, 0x3d, 0x44));
        QPainter painter(&picture);
        painter.fillRect(size.width() / 2 - 1, 0, 3, size.height(), QColor(0x14, 0x15, 0x18));
        for (int y = 0; y < size.height(); y += 16)
            painter.fillRect(2, y, size.width() - 4, 1, QColor(0x9a, 0xa0, 0xaa));
        return picture;
    }

    EditorWindowStub window;
    CFader* fader = nullptr;
};

TEST_F(FaderFaceTest, FaderFace_FlippedMaximumAtTheTop)
{
    fader->setValue(127);
    // Flipped, the maximum stands at position 0 and the minimum at 127.
    EXPECT_EQ(fader->sliderPosition(), 0);
    EXPECT_TRUE(matchesReference(*fader, QStringLiteral("widgets"), QStringLiteral("fader-top")));
}

TEST_F(FaderFaceTest, FaderFace_FlippedZeroAtTheBottom)
{
    fader->setValue(0);
    EXPECT_EQ(fader->sliderPosition(), 127);
    EXPECT_TRUE(matchesReference(*fader, QStringLiteral("widgets"), QStringLiteral("fader-bottom")));
}

TEST_F(FaderFaceTest, FaderFace_FocusedThumbIsLit)
{
    fader->setValue(64);
    fader->setFocusColor(QColor(255, 170, 0));
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    fader->setFocus();
    ASSERT_TRUE(fader->hasFocus());
    EXPECT_TRUE(matchesReference(*fader, QStringLiteral("widgets"), QStringLiteral("fader-focused")));
}

TEST_F(FaderFaceTest, FaderFace_DisabledDrawsTheLastRow)
{
    fader->setValue(64);
    fader->setEnabled(false);
    EXPECT_TRUE(matchesReference(*fader, QStringLiteral("widgets"), QStringLiteral("fader-disabled")));
}

} // namespace
