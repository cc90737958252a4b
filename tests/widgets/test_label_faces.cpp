/*
 * Compares CLabelDisplay's drawn face against stored reference images for strip rows, focus tint,
 * focus inverse and disabled fills. SetUp fixes the palette, focus colour and text, so each
 * picture depends only on the state the test changes. face() converts to RGB32 so the comparison
 * does not depend on the pixmap's own format. A test that changes a setting and then the text does
 * so to make the label draw its face again.
 */
#include "EditorWindowStub.h"
#include "ReferenceImage.h"
#include "SyntheticStrips.h"

#include <CLabelDisplay.h>

#include <gtest/gtest.h>

#include <QTest>

namespace {

// The references are drawn at 60x18, so changing this size changes every picture.
const QSize kSize(60, 18);

// A 60 x 18 label showing "Part 5" in black on white, with an orange focus colour.
class LabelFaceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.resize(100, 40);
        label = new CLabelDisplay(&window, "part");
        label->setGeometry(QRect(QPoint(10, 10), kSize));
        QPalette colours = label->palette();
        colours.setColor(label->backgroundRole(), Qt::white);
        colours.setColor(label->foregroundRole(), Qt::black);
        label->setPalette(colours);
        label->setFocusColor(QColor(255, 140, 0));
        label->ensurePolished();
        label->setText(QStringLiteral("Part 5"));
    }
    void focus()
    {
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        label->setFocus();
        // Focus can only be taken in an active window, which is why focus() shows and activates it
        // first.
        ASSERT_TRUE(QTest::qWaitFor([&] { return label->hasFocus(); }));
    }
    QImage face() const { return label->face().toImage().convertToFormat(QImage::Format_RGB32); }

    EditorWindowStub window;
    CLabelDisplay* label = nullptr;
};

TEST_F(LabelFaceTest, LabelFace_StripRows)
{
    // One category of two rows, each the label's size, so one row fills the face exactly.
    label->setcombinedImage(SyntheticStrips::solidStrip(1, 2, kSize));
    label->setnSubImages(2);
    // "Part 6" differs from the SetUp text, so the face is rebuilt with the strip.
    label->setText(QStringLiteral("Part 6"));
    EXPECT_TRUE(matchesReference(face(), QStringLiteral("widgets"), QStringLiteral("label-strip-enabled")));
    label->setEnabled(false);
    EXPECT_TRUE(matchesReference(face(), QStringLiteral("widgets"), QStringLiteral("label-strip-disabled")));
}

TEST_F(LabelFaceTest, LabelFace_FocusTint)
{
    focus();
    EXPECT_TRUE(matchesReference(face(), QStringLiteral("widgets"), QStringLiteral("label-focus-tint")));
}

TEST_F(LabelFaceTest, LabelFace_FocusInverse)
{
    label->setInverseColorOnFocus(true);
    focus();
    EXPECT_TRUE(matchesReference(face(), QStringLiteral("widgets"), QStringLiteral("label-focus-inverse")));
}

TEST_F(LabelFaceTest, LabelFace_DisabledFill)
{
    label->setEnabled(false);
    EXPECT_TRUE(matchesReference(face(), QStringLiteral("widgets"), QStringLiteral("label-disabled")));
    label->setGreyOnDisable(true);
    // The new text forces a rebuild with grey text now on.
    label->setText(QStringLiteral("Part 7"));
    EXPECT_TRUE(matchesReference(face(), QStringLiteral("widgets"), QStringLiteral("label-disabled-grey")));
}

} // namespace
