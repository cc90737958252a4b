/*
 * Renders an on/off button from a six-row artwork strip inside an editor-window stub and compares
 * each visual state with stored reference images under "widgets". The fixture builds a fresh
 * button for every test, and each test drives one state change (checking, pressing, disabling,
 * focusing) and then asks matches() for the reference with that name.
 */
#include "EditorWindowStub.h"
#include "ReferenceImage.h"

#include <Artwork.h>
#include <COnOffButton.h>

#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QTest>

namespace {

// The editor's mute button (six rows: on, off, pressed, two more, disabled) in an editor window.
class OnOffFaceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.resize(60, 30);
        button = new COnOffButton(&window, "mute");
        button->move(10, 10);
        button->setCombinedImage(QPixmap::fromImage(NS_Artwork::renderArtwork(QStringLiteral("pirel_MuteBtn.png"))));
        button->setnSubImages(6);
        button->ensurePolished();
    }
    ::testing::AssertionResult matches(const char* name)
    {
        return matchesReference(*button, QStringLiteral("widgets"), QString::fromLatin1(name));
    }

    EditorWindowStub window;
    COnOffButton* button = nullptr;
};

TEST_F(OnOffFaceTest, OnOffFace_OnOffAndPressedRows)
{
    // The button was never resized, so this size is what the cut artwork gives it.
    EXPECT_EQ(button->size(), QSize(31, 10));
    EXPECT_TRUE(matches("onoff-off"));
    button->setChecked(true);
    EXPECT_TRUE(matches("onoff-on"));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(button->mapToGlobal(QPoint(5, 5))),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // sendEvent delivers the press synchronously, so isPressed() can be checked straight after
    // without running the event loop.
    QCoreApplication::sendEvent(button, &press);
    ASSERT_TRUE(button->isPressed());
    EXPECT_TRUE(matches("onoff-pressed"));
}

TEST_F(OnOffFaceTest, OnOffFace_DisabledRowOrGrey)
{
    button->setChecked(true);
    button->setEnabled(false);
    // With no disable-image flag set, the disabled face is the greyed one.
    EXPECT_TRUE(matches("onoff-disabled-grey"));
    // The strip was released after the first cut: it has to be given again.
    button->setHasDisableImage(true);
    button->setCombinedImage(QPixmap::fromImage(NS_Artwork::renderArtwork(QStringLiteral("pirel_MuteBtn.png"))));
    // The image is given again, reloaded and then turned into the erase pixmap, in that order,
    // before the disabled row is compared.
    button->reloadImage();
    button->updateErasePixmapSlot();
    EXPECT_TRUE(matches("onoff-disabled-row"));
}

TEST_F(OnOffFaceTest, OnOffFace_FocusHilite)
{
    button->setFocusColor(QColor(255, 170, 0));
    button->setChecked(true);
    window.show();
    window.activateWindow();
    // Focus only takes in an active window, so the test waits for activation before calling
    // setFocus().
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    button->setFocus();
    ASSERT_TRUE(button->hasFocus());
    EXPECT_TRUE(matches("onoff-focused"));
}

} // namespace
