/*
 * Tests CHotspotLabel, a label that reacts only inside a hot rectangle. The fixture puts a 40 x 40
 * label in a plain window with the hot spot from (10,10) to (20,20). Tests send presses, double
 * clicks and keys through QTest and count the label's hotspot signals with QSignalSpy.
 */
#include <CHotspotLabel.h>

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

namespace {

class HotspotLabel : public ::testing::Test {
protected:
    HotspotLabel()
    {
        window.resize(100, 60);
        label = new CHotspotLabel(&window, "hotspot");
        label->setGeometry(0, 0, 40, 40);
        label->setHotSpot(QRect(QPoint(10, 10), QPoint(20, 20)));
    }
    // Shows and activates the window; mouse and key tests wait for this before sending events.
    void showActive()
    {
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    QWidget window;
    CHotspotLabel* label = nullptr;
};

} // namespace

// A press counts only strictly inside (10,10)-(20,20): x 10 or y 20 lies on the edge and misses. A
// right press counts only when right is among the hot buttons.
TEST_F(HotspotLabel, Hotspot_PressCountsStrictlyInsideWithAHotButton)
{
    struct Case {
        QPoint at;
        Qt::MouseButton button;
        int hotButtons;
        int clicks;
    } const cases[] = {
        {{15, 15}, Qt::LeftButton, NS_Utilities::kLeftButton, 1},
        {{10, 15}, Qt::LeftButton, NS_Utilities::kLeftButton, 0},
        {{15, 20}, Qt::LeftButton, NS_Utilities::kLeftButton, 0},
        {{25, 15}, Qt::LeftButton, NS_Utilities::kLeftButton, 0},
        {{15, 15}, Qt::RightButton, NS_Utilities::kLeftButton, 0},
        {{15, 15}, Qt::RightButton, NS_Utilities::kLeftButton | NS_Utilities::kRightButton, 1},
    };
    showActive();
    for (const Case& c : cases) {
        label->setHotButtons(c.hotButtons);
        // A fresh spy for each case, so counts don't carry over.
        QSignalSpy clicked(label, SIGNAL(hotspotClicked()));
        QTest::mousePress(label, c.button, Qt::NoModifier, c.at);
        QTest::mouseRelease(label, c.button, Qt::NoModifier, c.at);
        EXPECT_EQ(clicked.count(), c.clicks) << c.at.x() << "," << c.at.y() << " button " << int(c.button);
    }
}

TEST_F(HotspotLabel, Hotspot_DoubleClickSendsBothSignalsWithTheState)
{
    showActive();
    // Editable, yet a double click opens no typed entry, as the check of child widgets shows.
    label->setEditable(true);
    QSignalSpy plain(label, SIGNAL(hotspotDoubleClicked()));
    QSignalSpy withState(label, SIGNAL(hotspotDoubleClicked(ButtonState)));
    ASSERT_TRUE(withState.isValid());
    QTest::mouseDClick(label, Qt::LeftButton, Qt::ShiftModifier, QPoint(15, 15));
    EXPECT_EQ(plain.count(), 1);
    ASSERT_EQ(withState.count(), 1);
    // The stateful signal carries the modifier as kShiftButton.
    EXPECT_EQ(withState.at(0).at(0).toInt(), NS_Utilities::kShiftButton);
    // The label's typed entry is not offered.
    EXPECT_EQ(label->findChildren<QWidget*>().size(), 0);

    // On the edge, or with the right button, neither signal fires again.
    QTest::mouseDClick(label, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    QTest::mouseDClick(label, Qt::RightButton, Qt::NoModifier, QPoint(15, 15));
    EXPECT_EQ(plain.count(), 1);
    EXPECT_EQ(withState.count(), 1);
}

TEST_F(HotspotLabel, Hotspot_SpaceAndReturnClickOnlyWithFocusColourAndFocus)
{
    showActive();
    QSignalSpy clicked(label, SIGNAL(hotspotClicked()));
    // Keys click only once the label has a focus colour and the label has focus.
    QTest::keyClick(label, Qt::Key_Space);
    EXPECT_EQ(clicked.count(), 0) << "no focus colour";
    label->setFocusColor(Qt::red);
    QTest::keyClick(label, Qt::Key_Return);
    EXPECT_EQ(clicked.count(), 0) << "no focus";
    label->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return label->hasFocus(); }));
    QTest::keyClick(label, Qt::Key_Space);
    QTest::keyClick(label, Qt::Key_Return);
    EXPECT_EQ(clicked.count(), 2);
    QTest::keyClick(label, Qt::Key_A);
    // Other keys, keypad Enter among them, do not click.
    QTest::keyClick(label, Qt::Key_Enter);
    EXPECT_EQ(clicked.count(), 2);
}

TEST_F(HotspotLabel, Hotspot_EmptySpotNeverFires)
{
    showActive();
    // An empty hot spot contains no point, so neither clicks nor double clicks fire anywhere.
    label->setHotSpot(QRect());
    QSignalSpy clicked(label, SIGNAL(hotspotClicked()));
    QSignalSpy doubled(label, SIGNAL(hotspotDoubleClicked()));
    for (const QPoint at : {QPoint(0, 0), QPoint(1, 1), QPoint(15, 15)}) {
        QTest::mousePress(label, Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseRelease(label, Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(label, Qt::LeftButton, Qt::NoModifier, at);
    }
    EXPECT_EQ(clicked.count(), 0);
    EXPECT_EQ(doubled.count(), 0);
}
