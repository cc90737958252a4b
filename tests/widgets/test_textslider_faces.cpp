/*
 * Checks how a CTextSlider draws its face by comparing it with stored reference images. The
 * fixture makes a 60 x 18 slider in a 100 x 40 window, with a lookup function that turns values
 * into decibel text. Each test then compares the plain face, the greyed disabled face and the
 * focused face with its own reference picture.
 */
#include "EditorWindowStub.h"
#include "ReferenceImage.h"

#include <CTextSlider.h>

#include <gtest/gtest.h>

#include <QTest>

namespace {

// Lookup function for the slider: it writes the value with a " dB" suffix and always reports
// success, so -6 becomes "-6 dB".
bool decibels(QString& text, int value)
{
    text = QStringLiteral("%1 dB").arg(value);
    return true;
}

// A 60 x 18 text slider showing -6 dB, its text made by a lookup function.
class TextSliderFaceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.resize(100, 40);
        slider = new CTextSlider(-60, 6, 6, 0, &window, "gain");
        slider->setGeometry(10, 10, 60, 18);
        slider->setLookupFunc(decibels);
        slider->ensurePolished();
        // The value is set after the lookup function is installed and the widget is polished, so
        // the assertion below sees the lookup's text.
        slider->setValue(-6);
        ASSERT_EQ(slider->valueText(), QStringLiteral("-6 dB"));
    }

    EditorWindowStub window;
    CTextSlider* slider = nullptr;
};

TEST_F(TextSliderFaceTest, TextSliderFace_ValueTextCentred)
{
    EXPECT_TRUE(matchesReference(*slider, QStringLiteral("widgets"), QStringLiteral("textslider-value")));
    // The kept erase pixmap must match, pixel for pixel, what the widget paints when grabbed, so
    // the cached face and the live face agree.
    EXPECT_EQ(slider->erasePixmap().toImage().convertToFormat(QImage::Format_RGB32),
              slider->grab().toImage().convertToFormat(QImage::Format_RGB32));
}

TEST_F(TextSliderFaceTest, TextSliderFace_GreyWhenDisabled)
{
    slider->setGreyOnDisable(true);
    slider->setEnabled(false);
    EXPECT_TRUE(matchesReference(*slider, QStringLiteral("widgets"), QStringLiteral("textslider-grey")));
}

TEST_F(TextSliderFaceTest, TextSliderFace_FocusRectangle)
{
    slider->setEnableFocusRect(true);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    slider->setFocus();
    ASSERT_TRUE(slider->hasFocus());
    // The focus is drawn straight onto the widget; the kept face is rebuilt at the next change.
    slider->setValue(-5);
    // Returning to -6 makes the reference show the same value as the unfocused faces.
    slider->setValue(-6);
    EXPECT_TRUE(matchesReference(*slider, QStringLiteral("widgets"), QStringLiteral("textslider-focused")));
}

} // namespace
