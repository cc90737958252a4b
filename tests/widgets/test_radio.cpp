/*
 * Tests CRadioButton, a radio bound to one parameter through a fake memory API. The fixture puts
 * three radios with on values 0, 1 and 2 on one named address in an exclusive QButtonGroup and
 * stores 1 before any test runs. A test calls bind() before it expects reads or writes, and
 * report() stands in for a parameter change by storing a value and calling process() on every
 * radio. Clicks and tab focus write the clicked radio's on value. Faces are checked by grabbing
 * single pixels from strip cells or from separate images.
 */
#include "BindWidgets.h"
#include "ButtonClicks.h"
#include "EditorWindowStub.h"
#include "FakeMemAPI.h"
#include "SyntheticStrips.h"

#include <CRadioButton.h>
#include <WidgetUtilities.h>

#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>

#include <thread>

namespace {

// Element, parameter and channel that SetUp maps kAddress to in the fake API; kChannel is also the
// channel handed to bindWidgets.
constexpr int kElement = 0x37;
constexpr int kParameter = 0x20;
constexpr int kChannel = 2;
const QString kAddress = QStringLiteral("FEkMixPart/kPartMode");
// Size of each radio and of each image cell; tests sample the centre at (9, 7).
const QSize kCell(18, 14);

using SyntheticStrips::cellColour;
using SyntheticStrips::solidStrip;

using ButtonClicks::click;
using ButtonClicks::sendMouse;

// Renders the widget with grab(), so a pixel can be read whether or not the window is shown.
QColor pixelOf(QWidget& w, const QPoint& at)
{
    return w.grab().toImage().pixelColor(at);
}

// A one-colour image of exactly one cell, used for the on, off and tracking faces.
QPixmap solid(const QColor& colour)
{
    QPixmap picture(kCell);
    picture.fill(colour);
    return picture;
}

// Three radios with on values 0, 1 and 2 of one parameter of part 2, in an exclusive group of an
// active editor window on the double.
class RadioTest : public ::testing::Test {
protected:
    // The stored value 1 set at the end means the middle radio, whose on value is 1, is the
    // selected one once bound.
    void SetUp() override
    {
        IMemAPI::TSingleAddress address;
        address.element = kElement;
        address.parameter = kParameter;
        address.channel = kChannel;
        api.addresses.insert(kAddress, address);
        window.resize(200, 60);
        for (int i = 0; i < 3; ++i) {
            radios[i] = new CRadioButton(&window, "mode");
            // Radios stand 30 pixels apart and are 18 wide, so they never overlap and clicks land
            // on one radio only.
            radios[i]->setGeometry(10 + 30 * i, 10, kCell.width(), kCell.height());
            radios[i]->setNamedAddress(kAddress);
            radios[i]->setOnValue(i);
            group.addButton(radios[i]);
        }
        group.setExclusive(true);
        setStored(1);
    }

    // Clicks and focus checks need a shown, active window; the assertion fails the test if
    // activation never comes.
    void showActive()
    {
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    void bind() { bindWidgets(api, &window, kChannel); }
    void setStored(int value) { api.setValue(kElement, kParameter, kChannel, value); }
    int stored() const { return api.storedValue(kElement, kParameter, kChannel); }
    // A change of the parameter, reported to every radio.
    void report(int value)
    {
        // The value is stored before process() runs because the handler reads the parameter itself
        // instead of trusting the call's arguments.
        setStored(value);
        for (CRadioButton* radio : radios)
            radio->process(nullptr, 0, 1);
    }
    QList<bool> checked() const
    {
        return {radios[0]->isChecked(), radios[1]->isChecked(), radios[2]->isChecked()};
    }

    // Declared first, so it is destroyed last and outlives the window and the radios that refer to
    // it.
    FakeMemAPI api;
    EditorWindowStub window;
    QButtonGroup group;
    CRadioButton* radios[3] = {};
};

// Before bind() no radio takes focus. Binding reads 1 and checks only the middle radio, and
// StrongFocus goes to the checked radio alone and moves with a reported change. Neither binding
// nor reporting writes, and the three registrations are one per radio.
TEST_F(RadioTest, Radio_TheParameterSelectsOneAndOnlyThatOneTakesFocus)
{
    EXPECT_EQ(radios[0]->focusPolicy(), Qt::NoFocus);
    EXPECT_FALSE(radios[0]->autoExclusive());
    bind();
    EXPECT_EQ(checked(), (QList<bool>{false, true, false}));
    EXPECT_EQ(radios[0]->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(radios[1]->focusPolicy(), Qt::StrongFocus);
    EXPECT_EQ(radios[2]->focusPolicy(), Qt::NoFocus);
    EXPECT_TRUE(api.writes.isEmpty());

    report(2);
    EXPECT_EQ(checked(), (QList<bool>{false, false, true}));
    EXPECT_EQ(radios[1]->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(radios[2]->focusPolicy(), Qt::StrongFocus);
    EXPECT_TRUE(api.writes.isEmpty());
    EXPECT_EQ(api.registrations.size(), 3);
}

// Clicking radio 0 stores its on value 0 in a single write with the post-notify action, and moves
// focus and StrongFocus away from radio 1.
TEST_F(RadioTest, Radio_ClickWritesItsOnValueAndTakesFocus)
{
    bind();
    showActive();
    click(radios[0]);
    EXPECT_EQ(checked(), (QList<bool>{true, false, false}));
    EXPECT_EQ(stored(), 0);
    ASSERT_EQ(api.writes.size(), 1);
    EXPECT_EQ(api.writes.last().action, IMemAPI::kPostNotify);
    EXPECT_TRUE(radios[0]->hasFocus());
    EXPECT_EQ(radios[0]->focusPolicy(), Qt::StrongFocus);
    EXPECT_EQ(radios[1]->focusPolicy(), Qt::NoFocus);
}

TEST_F(RadioTest, Radio_SelectedNeverSwitchesItselfOff)
{
    bind();
    showActive();
    // In the group: nothing changes, nothing is written.
    click(radios[1]);
    EXPECT_EQ(checked(), (QList<bool>{false, true, false}));
    EXPECT_TRUE(api.writes.isEmpty());

    // Alone: the toolkit switches it off, it switches on again and writes its value again.
    group.removeButton(radios[1]);
    click(radios[1]);
    EXPECT_TRUE(radios[1]->isChecked());
    ASSERT_EQ(api.writes.size(), 1);
    // The repeated write carries the on value 1, the value already stored.
    EXPECT_EQ(api.writes.last().value, 1);
}

// Only a non-mouse focus reason selects: mouse focus leaves radio 2 unchecked and writes nothing,
// while tab focus checks it and stores 2.
TEST_F(RadioTest, Radio_FocusForAnotherReasonSelects)
{
    bind();
    QFocusEvent byMouse(QEvent::FocusIn, Qt::MouseFocusReason);
    QCoreApplication::sendEvent(radios[2], &byMouse);
    EXPECT_FALSE(radios[2]->isChecked());
    EXPECT_TRUE(api.writes.isEmpty());

    QFocusEvent byTab(QEvent::FocusIn, Qt::TabFocusReason);
    QCoreApplication::sendEvent(radios[2], &byTab);
    EXPECT_EQ(checked(), (QList<bool>{false, false, true}));
    EXPECT_EQ(stored(), 2);
}

TEST_F(RadioTest, Radio_OperationsFollowTheParameter)
{
    bind();
    // A default: the handler still reads the parameter itself.
    api.defaults.insert(FakeMemAPI::keyOf(kElement, kParameter, kChannel), 0);
    // With a default of 0 registered the stored value is still 1, so radio 0 stays unchecked.
    radios[0]->process(nullptr, 1, 0);
    EXPECT_FALSE(radios[0]->isChecked());
    // Off the GUI thread the report comes back later.
    setStored(0);
    std::thread([this] { radios[0]->process(nullptr, 0, 1); }).join();
    EXPECT_FALSE(radios[0]->isChecked());
    // qWaitFor runs the event loop until the queued update checks radio 0, and fails if it never
    // comes; the report from the worker thread must write nothing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return radios[0]->isChecked(); }));
    EXPECT_TRUE(api.writes.isEmpty());
}

// Without bind(), a click and a process() call leave the read counter at 0 and the write list
// empty.
TEST_F(RadioTest, Radio_UnboundNeitherReadsNorWrites)
{
    click(radios[0]);
    radios[0]->process(nullptr, 0, 1);
    EXPECT_EQ(api.reads, 0);
    EXPECT_TRUE(api.writes.isEmpty());
}

// Without a tracking image the pressed look ends at release; with one it lasts until the child
// timer named clickDelay runs out, which the test replaces by calling clickDelayDone itself.
TEST_F(RadioTest, Radio_PressedLookLastsTheClickDelayWithATrackingImage)
{
    bind();
    showActive();
    sendMouse(radios[0], QEvent::MouseButtonPress);
    EXPECT_TRUE(radios[0]->isPressed());
    sendMouse(radios[0], QEvent::MouseButtonRelease);
    EXPECT_FALSE(radios[0]->isPressed()); // no tracking image

    radios[2]->setTrackingState(solid(Qt::red));
    radios[2]->setClickDelay(250);
    sendMouse(radios[2], QEvent::MouseButtonPress);
    // A second press while pressed is dropped.
    sendMouse(radios[2], QEvent::MouseButtonPress);
    sendMouse(radios[2], QEvent::MouseButtonRelease);
    EXPECT_TRUE(radios[2]->isPressed());
    auto* timer = radios[2]->findChild<QTimer*>(QStringLiteral("clickDelay"));
    ASSERT_TRUE(timer);
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 250);
    // Stopping the timer first keeps the real 250 ms timeout from arriving later in the test.
    timer->stop();
    QMetaObject::invokeMethod(radios[2], "clickDelayDone");
    EXPECT_FALSE(radios[2]->isPressed());
}

// With three sub-images, off, on and pressed show the cells cellColour(0, 1), (0, 0) and (0, 2);
// disabled and checked shows the grey transformation of the strip's first cell.
TEST_F(RadioTest, Radio_DrawsStripRowsOrSeparateImagesAndGreysOnlyTheStrip)
{
    CRadioButton* radio = radios[0];
    // Taken out of the exclusive group so setChecked and the click can toggle it freely.
    group.removeButton(radio);
    radio->setCombinedImage(solidStrip(1, 3, kCell));
    radio->setnSubImages(3);
    const QPoint centre(kCell.width() / 2, kCell.height() / 2);
    EXPECT_EQ(pixelOf(*radio, centre), cellColour(0, 1));
    radio->setChecked(true);
    EXPECT_EQ(pixelOf(*radio, centre), cellColour(0, 0));
    sendMouse(radio, QEvent::MouseButtonPress);
    EXPECT_EQ(pixelOf(*radio, centre), cellColour(0, 2));
    sendMouse(radio, QEvent::MouseButtonRelease);
    radio->setChecked(true); // the release toggled it
    radio->setEnabled(false);
    const QImage grey = NS_Utilities::applyGreyTransformation(solidStrip(1, 3, kCell).copy(QRect(QPoint(), kCell)));
    EXPECT_EQ(pixelOf(*radio, centre), grey.pixelColor(centre));
    radio->setEnabled(true);

    // Two rows: the strip is not used, the separate images are, and they are never greyed.
    radio->setnSubImages(2);
    radio->setOnState(solid(Qt::green));
    radio->setOffState(solid(Qt::blue));
    // Setting separate images leaves the radio one cell in size.
    EXPECT_EQ(radio->size(), kCell);
    EXPECT_EQ(pixelOf(*radio, centre), QColor(Qt::green));
    radio->setEnabled(false);
    EXPECT_EQ(pixelOf(*radio, centre), QColor(Qt::green));
    radio->setEnabled(true);
    radio->setChecked(false);
    EXPECT_EQ(pixelOf(*radio, centre), QColor(Qt::blue));
}

// With focus the corner pixel (0, 0) takes the palette's WindowText colour while the centre still
// shows the on image, so the rectangle runs along the edge; radio 1 is the checked one, hence
// green.
TEST_F(RadioTest, Radio_FocusRectangleInTheForegroundColour)
{
    bind();
    radios[1]->setOnState(solid(Qt::green));
    radios[1]->setOffState(solid(Qt::blue));
    showActive();
    radios[1]->setFocus();
    ASSERT_TRUE(radios[1]->hasFocus());
    EXPECT_EQ(pixelOf(*radios[1], QPoint(0, 0)), radios[1]->palette().color(QPalette::WindowText));
    EXPECT_EQ(pixelOf(*radios[1], QPoint(kCell.width() / 2, kCell.height() / 2)), QColor(Qt::green));
    radios[1]->clearFocus();
    EXPECT_EQ(pixelOf(*radios[1], QPoint(0, 0)), QColor(Qt::green));
}

// Runs without the fixture, so the click delay of 100 and numDefaultKind of 0 are the
// constructor's own, and onValue must be reachable by name through setProperty.
TEST(RadioMeta, Radio_DeclaresItsSlotsAndProperties)
{
    CRadioButton radio(nullptr, "meta");
    EXPECT_EQ(radio.numDefaultKind(), 0);
    EXPECT_EQ(radio.clickDelay(), 100);
    EXPECT_GE(radio.metaObject()->indexOfSlot("handleStateChanged(int)"), 0);
    EXPECT_GE(radio.metaObject()->indexOfProperty("trackingState"), 0);
    EXPECT_TRUE(radio.setProperty("onValue", 7));
    EXPECT_EQ(radio.onValue(), 7);
}

} // namespace
