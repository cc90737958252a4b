/*
 * Tests CRangeControl and CSlider. The range clamps its value, runs hooks on changes and maps
 * positions to values by rounding; the slider turns drags, middle presses, groove presses, wheel
 * turns and keys into values. PlainSlider fills in the overrides and opens the state, and
 * BoundSlider adds TMemProxy, which the tests expect to stop groove paging and the snap-back on
 * straying. The fixture gives 200 pixels of travel over 0..100, so every value is two pixels, as
 * the expected numbers assume. Repeat timers are fired by hand rather than waited for.
 */
#include "EditorWindowStub.h"

#include <CRangeControl.h>
#include <CSlider.h>
#include <TMemProxy.h>

#include <gtest/gtest.h>

#include <QProxyStyle>
#include <QSignalSpy>
#include <QStyleFactory>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <memory>
#include <ostream>

namespace {

// The least concrete slider: no flip, table 0, the state open to the tests.
class PlainSlider : public CSlider {
public:
    using CSlider::CSlider;
    int applyFlipedTransformation(int value, int, int) const override { return value; }
    int tableId() const override { return 0; }
    // Writes m_state directly, putting the slider in a state no event leads to.
    void forceState(int32_t state) { m_state = state; }
};

// A slider that is also a binding, as the bound subclasses are.
class BoundSlider : public PlainSlider, public TMemProxy {
public:
    using PlainSlider::PlainSlider;
    // Does nothing; only TMemProxy being a base changes how the slider treats the mouse in these
    // tests.
    void process(const Q_UINT8*, int, Q_UINT32) override {}
};

// A style that lets the pointer stray 20 pixels from an unbound slider before it springs back.
class DragDistanceStyle : public QProxyStyle {
public:
    DragDistanceStyle()
        : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
    {
    }
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        // Every other metric is Fusion's.
        return metric == PM_MaximumDragDistance ? 20 : QProxyStyle::pixelMetric(metric, option, widget);
    }
};

// Builds the event by hand so the held buttons are given explicitly; drag moves pass NoButton as
// the button and the dragging button as buttons.
void sendMouse(QWidget* w, QEvent::Type type, const QPoint& at, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, QPointF(at), QPointF(w->mapToGlobal(at)), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &event);
}

// A vertical wheel turn of `delta` eighths of a degree, where 120 is one standard notch.
void sendWheel(QWidget* w, const QPoint& at, int delta)
{
    QWheelEvent event(QPointF(at), QPointF(w->mapToGlobal(at)), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(w, &event);
}

// Runs a timer's period out by hand.
void fire(QTimer* timer)
{
    // Asserting first catches a timer the slider has already stopped; the QTimerEvent makes the
    // QTimer emit timeout as if its period had run out.
    ASSERT_TRUE(timer->isActive());
    QTimerEvent event(timer->timerId());
    QCoreApplication::sendEvent(timer, &event);
}

// A vertical slider 0..100 (line 1, page 10) in an editor window, 200 pixels of travel.
template <class Slider>
class SliderFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.resize(200, 300);
        slider = new Slider(0, 100, 10, 0, Qt::Vertical, &window, "level");
        length = slider->getSlideLength();
        // The height is 200 plus the handle length, so sliderPosition spans 0..200 and available()
        // is 200.
        slider->setGeometry(10, 10, 30, 200 + length);
    }
    // A point of the groove at `position` pixels along it.
    QPoint grooveAt(int position) const { return QPoint(slider->width() / 2, position + length / 2); }

    EditorWindowStub window;
    Slider* slider = nullptr;
    int length = 0;
};

using SliderTest = SliderFixture<PlainSlider>;
using BoundSliderTest = SliderFixture<BoundSlider>;

// ---- Range ---------------------------------------------------------------------------------------

TEST(RangeControl, RangeControl_KeepsTheValueInsideAndRunsItsHooks)
{
    // Counts hook calls so the test can see that setting the current value runs no hook.
    struct Counting : CRangeControl {
        int values = 0, ranges = 0;
        void valueChange() override { ++values; }
        void rangeChange() override { ++ranges; }
    } range;
    range.setRange(0, 50);
    // 80 is clamped to the maximum 50 and counts as one value change; setting 50 again adds none.
    range.setValue(80);
    EXPECT_EQ(range.value(), 50);
    EXPECT_EQ(range.values, 1);
    range.setValue(50);
    EXPECT_EQ(range.values, 1);

    // A minimum above the maximum takes the maximum along; the value follows into the range.
    range.setMinValue(70);
    EXPECT_EQ(range.minValue(), 70);
    EXPECT_EQ(range.maxValue(), 70);
    EXPECT_EQ(range.value(), 70);
    EXPECT_EQ(range.values, 2);
    // A maximum below the minimum pulls the minimum down; ranges reaching 3 means setRange,
    // setMinValue and setMaxValue each ran the range hook once.
    range.setMaxValue(10);
    EXPECT_EQ(range.minValue(), 10);
    EXPECT_EQ(range.value(), 10);
    EXPECT_EQ(range.ranges, 3);

    // Steps at the ends of 32 bits stay inside.
    range.setRange(INT32_MIN, INT32_MAX);
    range.setSteps(1, INT32_MAX);
    range.setValue(INT32_MAX - 3);
    // INT32_MAX − 3 plus a page of INT32_MAX is beyond 32 bits; the value must end at the maximum
    // instead of wrapping.
    range.addPage();
    EXPECT_EQ(range.value(), INT32_MAX);
    range.setValue(INT32_MIN + 3);
    range.subtractPage();
    EXPECT_EQ(range.value(), INT32_MIN);
}

TEST(RangeControl, RangeControl_PositionsRoundToTheNearest)
{
    CRangeControl range(0, 3, 1, 1, 0);
    // 3 values over 10 pixels: 3.33 and 6.67 pixels.
    EXPECT_EQ(range.positionFromValue(1, 10), 3);
    EXPECT_EQ(range.positionFromValue(2, 10), 7);
    // Position 5 is 1.5 values and gives 2, so halves round up; position 4 is 1.2 values and gives
    // 1.
    EXPECT_EQ(range.valueFromPosition(5, 10), 2);
    EXPECT_EQ(range.valueFromPosition(4, 10), 1);
}

TEST_F(SliderTest, Slider_CastsAnswerTheSliderAndItsRange)
{
    // qt_cast answers a class name with the matching base subobject's address, QRangeControl
    // giving the CRangeControl part, and null for a name the slider is not.
    EXPECT_EQ(slider->qt_cast("CSlider"), static_cast<void*>(slider));
    EXPECT_EQ(slider->qt_cast("QRangeControl"), static_cast<void*>(static_cast<CRangeControl*>(slider)));
    EXPECT_EQ(slider->qt_cast("QWidget"), static_cast<void*>(static_cast<QWidget*>(slider)));
    EXPECT_EQ(slider->qt_cast("CFader"), nullptr);
}

TEST_F(SliderTest, Slider_ConstructionAndProperties)
{
    PlainSlider plain(&window, "plain");
    EXPECT_EQ(plain.orientation(), Qt::Vertical);
    EXPECT_EQ(plain.focusPolicy(), Qt::ClickFocus);
    EXPECT_EQ(plain.sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    EXPECT_EQ(plain.sizePolicy().verticalPolicy(), QSizePolicy::Expanding);
    // Not set by the user: an orientation change transposes it.
    plain.setOrientation(Qt::Horizontal);
    EXPECT_EQ(plain.sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    EXPECT_EQ(plain.sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
    // Once the policy is set explicitly, an orientation change leaves it alone.
    plain.setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    plain.setOrientation(Qt::Vertical);
    EXPECT_EQ(plain.sizePolicy().horizontalPolicy(), QSizePolicy::Preferred);

    EXPECT_EQ(slider->value(), 0);
    EXPECT_EQ(slider->lineStep(), 1);
    EXPECT_EQ(slider->pageStep(), 10);
    EXPECT_TRUE(slider->setProperty("tickmarks", int(CSlider::Both)));
    EXPECT_EQ(slider->tickmarks(), CSlider::Both);
    // A negative interval is stored as 0.
    EXPECT_TRUE(slider->setProperty("tickInterval", -4));
    EXPECT_EQ(slider->tickInterval(), 0);
    EXPECT_TRUE(slider->setProperty("value", 42));
    EXPECT_EQ(slider->value(), 42);
    // Line and page steps are independent: changing one leaves the other.
    slider->setLineStep(3);
    EXPECT_EQ(slider->pageStep(), 10);
    slider->setPageStep(7);
    EXPECT_EQ(slider->lineStep(), 3);
    const QMetaEnum ticks = QMetaEnum::fromType<CSlider::TickSetting>();
    // fromType needs the enum registered with the meta-object, so its keys resolve by name.
    EXPECT_EQ(ticks.keyToValue("Left"), 1);
    EXPECT_EQ(ticks.keyToValue("Right"), 2);
}

TEST_F(SliderTest, Slider_SizeHintsFollowTheStyleAndTheTicks)
{
    const int thickness = slider->getSlideThickness();
    const QSize plain = slider->sizeHint();
    EXPECT_GE(plain.height(), 84);
    EXPECT_GE(plain.width(), thickness);
    slider->setTickmarks(CSlider::Both);
    // Ticks on both sides widen the hint by 10 pixels; the minimum height is the handle length
    // alone and the minimum width equals the hint's.
    EXPECT_EQ(slider->sizeHint().width(), plain.width() + 10);
    EXPECT_EQ(slider->minimumSizeHint().height(), length);
    EXPECT_EQ(slider->minimumSizeHint().width(), slider->sizeHint().width());
}

// ---- Position ------------------------------------------------------------------------------------

TEST_F(SliderTest, Slider_HandleStandsAtTheValue)
{
    // Value 25 maps to 25 × 200 / 100 = 50 pixels, the handle's top.
    EXPECT_EQ(slider->available(), 200);
    slider->setValue(25);
    EXPECT_EQ(slider->sliderPosition(), 50);
    EXPECT_EQ(slider->sliderRect().top(), 50);
    EXPECT_EQ(slider->sliderRect().height(), length);
    // The range shrinking under the value moves the handle.
    slider->setMaxValue(50);
    EXPECT_EQ(slider->sliderPosition(), 100);
}

// Paints with ticks and a half-way handle while idle and while dragging; the dragging image need
// only render, and the idle one is checked against a moved handle.
TEST_F(SliderTest, Slider_PaintsGrooveHandleAndTicksInEveryState)
{
    slider->setTickmarks(CSlider::Both);
    slider->setTickInterval(10);
    slider->setValue(50);
    const QImage idle = slider->grab().toImage();
    const QPoint grab = slider->sliderRect().center();
    QTest::mousePress(slider, Qt::LeftButton, Qt::NoModifier, grab);
    const QImage dragging = slider->grab().toImage();
    QTest::mouseRelease(slider, Qt::LeftButton, Qt::NoModifier, grab);
    ASSERT_EQ(idle.size(), slider->size());
    // The handle stands where sliderRect() says: its pixels differ from the same rows once it has
    // moved away.
    slider->setValue(0);
    const QImage moved = slider->grab().toImage();
    // After setValue(0) sliderRect() is at the top; shifted down 100 pixels it covers where the
    // handle stood at value 50, so those rows must differ between the grabs.
    EXPECT_NE(idle.copy(slider->sliderRect().translated(0, 100)), moved.copy(slider->sliderRect().translated(0, 100)));
    EXPECT_FALSE(dragging.isNull());
}

// ---- Mouse ---------------------------------------------------------------------------------------

TEST_F(SliderTest, Slider_DragMovesTheHandleAndTheValue)
{
    // Starting at 10 (20 pixels), a 40-pixel move puts the handle at 60 and the value at 60 / 2 =
    // 30, which sliderMoved reports.
    slider->setValue(10);
    QSignalSpy pressed(slider, &CSlider::sliderPressed);
    QSignalSpy moved(slider, &CSlider::sliderMoved);
    QSignalSpy released(slider, &CSlider::sliderReleased);
    QSignalSpy begin(slider, &CSlider::alternativeDisplayBegin);
    QSignalSpy end(slider, &CSlider::alternativeDisplayEnd);

    const QPoint grab = slider->sliderRect().center();
    QTest::mousePress(slider, Qt::LeftButton, Qt::NoModifier, grab);
    EXPECT_EQ(slider->state(), CSlider::Dragging);
    EXPECT_EQ(pressed.count(), 1);
    EXPECT_EQ(begin.count(), 1);
    sendMouse(slider, QEvent::MouseMove, grab + QPoint(0, 40), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(slider->sliderPosition(), 60);
    EXPECT_EQ(slider->value(), 30);
    ASSERT_EQ(moved.count(), 1);
    EXPECT_EQ(moved.first().first().toInt(), 30);
    // Past the end of the groove the handle stops at the end.
    sendMouse(slider, QEvent::MouseMove, grab + QPoint(0, 400), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(slider->value(), 100);
    // The release emits sliderReleased and alternativeDisplayEnd once each, matching the press's
    // sliderPressed and alternativeDisplayBegin.
    QTest::mouseRelease(slider, Qt::LeftButton, Qt::NoModifier, grab + QPoint(0, 400));
    EXPECT_EQ(slider->state(), CSlider::Idle);
    EXPECT_EQ(released.count(), 1);
    EXPECT_EQ(end.count(), 1);
}

// Without tracking, sliderValue follows the pointer (40 pixels is 20) while value() keeps 0 until
// the release commits it.
TEST_F(SliderTest, Slider_WithoutTrackingTheValueWaitsForTheRelease)
{
    slider->setTracking(false);
    const QPoint grab = slider->sliderRect().center();
    QTest::mousePress(slider, Qt::LeftButton, Qt::NoModifier, grab);
    sendMouse(slider, QEvent::MouseMove, grab + QPoint(0, 40), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(slider->sliderValue(), 20);
    EXPECT_EQ(slider->value(), 0);
    QTest::mouseRelease(slider, Qt::LeftButton, Qt::NoModifier, grab + QPoint(0, 40));
    EXPECT_EQ(slider->value(), 20);
}

TEST_F(SliderTest, Slider_UnboundSnapsBackBeyondTheDragDistance)
{
    DragDistanceStyle style;
    slider->setStyle(&style);
    slider->setValue(10);
    const QPoint grab = slider->sliderRect().center();
    QTest::mousePress(slider, Qt::LeftButton, Qt::NoModifier, grab);
    sendMouse(slider, QEvent::MouseMove, grab + QPoint(0, 40), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(slider->value(), 30);
    // Across the groove the reach is 2m/3 = 13 pixels to the left and 2m = 40 to the right.
    sendMouse(slider, QEvent::MouseMove, QPoint(-13, grab.y() + 40), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(slider->value(), 30);
    // One pixel further out the handle springs back to the value at the press, 10, at 20 pixels.
    sendMouse(slider, QEvent::MouseMove, QPoint(-14, grab.y() + 40), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(slider->value(), 10);
    EXPECT_EQ(slider->sliderPosition(), 20);
    // 41 pixels past the right edge is beyond the 40-pixel reach, so it stays sprung back.
    sendMouse(slider, QEvent::MouseMove, QPoint(slider->width() + 41, grab.y()), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(slider->value(), 10);
    // Back within reach it follows again.
    sendMouse(slider, QEvent::MouseMove, grab + QPoint(0, 20), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(slider->value(), 20);
    QTest::mouseRelease(slider, Qt::LeftButton, Qt::NoModifier, grab + QPoint(0, 20));
    // Resetting to the application style before the local DragDistanceStyle is destroyed leaves
    // the slider no pointer to it.
    slider->setStyle(nullptr);
}

// A bound slider ignores the drag distance: 500 pixels to the side it still follows, 40 pixels
// along giving value 20.
TEST_F(BoundSliderTest, Slider_BoundFollowsThePointerAnywhere)
{
    DragDistanceStyle style;
    slider->setStyle(&style);
    const QPoint grab = slider->sliderRect().center();
    QTest::mousePress(slider, Qt::LeftButton, Qt::NoModifier, grab);
    sendMouse(slider, QEvent::MouseMove, QPoint(-500, grab.y() + 40), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(slider->value(), 20);
    QTest::mouseRelease(slider, Qt::LeftButton, Qt::NoModifier, QPoint(-500, grab.y() + 40));
    slider->setStyle(nullptr);
}

// A middle press anywhere on the groove puts the handle's top at the pointer, here 100 pixels
// (value 50), and starts a drag without sliderPressed; moving 20 more gives 60.
TEST_F(SliderTest, Slider_MiddlePressCentresTheHandleOnThePointer)
{
    QSignalSpy pressed(slider, &CSlider::sliderPressed);
    QTest::mousePress(slider, Qt::MiddleButton, Qt::NoModifier, grooveAt(100));
    EXPECT_EQ(slider->state(), CSlider::Dragging);
    EXPECT_EQ(slider->sliderPosition(), 100);
    EXPECT_EQ(slider->value(), 50);
    EXPECT_EQ(pressed.count(), 0);
    sendMouse(slider, QEvent::MouseMove, grooveAt(120), Qt::NoButton, Qt::MiddleButton);
    EXPECT_EQ(slider->value(), 60);
    QTest::mouseRelease(slider, Qt::MiddleButton, Qt::NoModifier, grooveAt(120));
    EXPECT_EQ(slider->value(), 60);
}

// Below the handle at 100 pixels a press pages up by 10 at once. The 300 ms single-shot is the
// delay before repeating; its first firing steps nothing and turns it into a 100 ms repeating
// timer, and each later firing adds a page, 60 to 80 in two.
TEST_F(SliderTest, Slider_GroovePressPagesThenRepeats)
{
    slider->setValue(50);
    QTest::mousePress(slider, Qt::LeftButton, Qt::NoModifier, grooveAt(180));
    EXPECT_EQ(slider->state(), CSlider::PagingUp);
    EXPECT_EQ(slider->value(), 60);
    auto* timer = slider->findChild<QTimer*>(QStringLiteral("repeatTimer"));
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->isSingleShot());
    EXPECT_EQ(timer->interval(), 300);

    fire(timer); // the threshold: no step yet, the repeat begins
    EXPECT_EQ(slider->value(), 60);
    EXPECT_FALSE(timer->isSingleShot());
    EXPECT_EQ(timer->interval(), 100);
    fire(timer);
    fire(timer);
    EXPECT_EQ(slider->value(), 80);

    QTest::mouseRelease(slider, Qt::LeftButton, Qt::NoModifier, grooveAt(180));
    EXPECT_FALSE(timer->isActive());
    EXPECT_EQ(slider->state(), CSlider::Idle);
    EXPECT_EQ(slider->value(), 80);

    // Above the handle it pages down, with the same timer.
    QTest::mousePress(slider, Qt::LeftButton, Qt::NoModifier, grooveAt(0));
    EXPECT_EQ(slider->state(), CSlider::PagingDown);
    EXPECT_EQ(slider->value(), 70);
    EXPECT_EQ(slider->findChildren<QTimer*>().size(), 1);
    // The timer restarts as the single-shot delay, so only the second firing steps, taking 70 to
    // 60.
    fire(timer);
    fire(timer);
    EXPECT_EQ(slider->value(), 60);
    QTest::mouseRelease(slider, Qt::LeftButton, Qt::NoModifier, grooveAt(0));
    EXPECT_FALSE(timer->isActive());
}

// On a bound slider a groove press neither pages nor creates the repeat timer, and the release
// moves nothing.
TEST_F(BoundSliderTest, Slider_GroovePressOnABoundSliderDoesNothing)
{
    slider->setValue(50);
    QSignalSpy moved(slider, &CSlider::sliderMoved);
    QTest::mousePress(slider, Qt::LeftButton, Qt::NoModifier, grooveAt(180));
    EXPECT_EQ(slider->state(), CSlider::Idle);
    EXPECT_EQ(slider->value(), 50);
    EXPECT_EQ(slider->findChild<QTimer*>(), nullptr);
    QTest::mouseRelease(slider, Qt::LeftButton, Qt::NoModifier, grooveAt(180));
    EXPECT_EQ(slider->value(), 50);
    EXPECT_EQ(moved.count(), 0);
}

// The right button leaves the state Idle and the value 0 even while moving, yet its release still
// emits alternativeDisplayEnd with no matching begin.
TEST_F(SliderTest, Slider_RightPressNeitherDragsNorBeginsButItsReleaseEnds)
{
    QSignalSpy begin(slider, &CSlider::alternativeDisplayBegin);
    QSignalSpy end(slider, &CSlider::alternativeDisplayEnd);
    QSignalSpy pressed(slider, &CSlider::sliderPressed);
    const QPoint grab = slider->sliderRect().center();
    QTest::mousePress(slider, Qt::RightButton, Qt::NoModifier, grab);
    EXPECT_EQ(slider->state(), CSlider::Idle);
    sendMouse(slider, QEvent::MouseMove, grab + QPoint(0, 40), Qt::NoButton, Qt::RightButton);
    EXPECT_EQ(slider->value(), 0);
    QTest::mouseRelease(slider, Qt::RightButton, Qt::NoModifier, grab + QPoint(0, 40));
    EXPECT_EQ(begin.count(), 0);
    EXPECT_EQ(pressed.count(), 0);
    EXPECT_EQ(end.count(), 1);
}

// States 7 and −1 are none of the slider's; a release in either logs one warning with the widget's
// name, or "unnamed" for an empty one, and returns the slider to Idle.
TEST_F(SliderTest, Slider_WrongStateIsReportedAndRepaired)
{
    // Static because the handler is a capture-less lambda turned into a function pointer, which
    // reaches only static or global data.
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtWarningMsg)
            warnings.append(text);
    });
    slider->forceState(7);
    QTest::mouseRelease(slider, Qt::LeftButton, Qt::NoModifier, grooveAt(0));
    PlainSlider unnamed(&window, "");
    unnamed.forceState(-1);
    QTest::mouseRelease(&unnamed, Qt::LeftButton);
    // Restored before the checks so later warnings are not collected.
    qInstallMessageHandler(previous);

    EXPECT_EQ(warnings, QStringList({QStringLiteral("CSlider: (level) in wrong state"),
                                     QStringLiteral("CSlider: (unnamed) in wrong state")}));
    EXPECT_EQ(slider->state(), CSlider::Idle);
    EXPECT_EQ(unnamed.state(), CSlider::Idle);
}

// ---- Wheel ---------------------------------------------------------------------------------------

TEST_F(SliderTest, Slider_WheelAccumulatesPerSliderAndFocusesTheEditorWindow)
{
    slider->setValue(50);
    const QPoint inside(5, 5);
    // (40 x 10) / 120 = 3, negated without horDir.
    sendWheel(slider, inside, 40);
    EXPECT_EQ(slider->value(), 47);
    // The editor window itself takes focus after a wheel turn, not the slider.
    EXPECT_EQ(window.focusWidget(), &window);
    sendWheel(slider, inside, -40);
    EXPECT_EQ(slider->value(), 50);
    // (10 x 10) / 120 = 0: never moves.
    for (int i = 0; i < 5; ++i)
        sendWheel(slider, inside, 10);
    EXPECT_EQ(slider->value(), 50);
    // Outside the widget nothing happens.
    sendWheel(slider, QPoint(-3, 5), 120);
    EXPECT_EQ(slider->value(), 50);
    // With horDir the sign is kept: 120 × 10 / 120 = 10 is added.
    slider->setHorDir(true);
    sendWheel(slider, inside, 120);
    EXPECT_EQ(slider->value(), 60);
}

TEST_F(SliderTest, Slider_WheelTakenInTurnsMovesEachSliderByItsOwnSteps)
{
    // The accumulator is one for the process; each slider taking it over starts from nothing.
    PlainSlider other(0, 100, 4, 50, Qt::Vertical, &window, "other");
    other.setGeometry(50, 10, 30, 100);
    slider->setValue(50);
    for (int turn = 1; turn <= 3; ++turn) {
        sendWheel(slider, QPoint(5, 5), -40);
        sendWheel(&other, QPoint(5, 5), -90);
        EXPECT_EQ(slider->value(), 50 + 3 * turn);
        EXPECT_EQ(other.value(), 50 + 3 * turn);
    }
}

// ---- Keys ----------------------------------------------------------------------------------------

struct KeyCase {
    // One key case: orientation and horDir to set, the key to press, and the value expected
    // starting from 50.
    const char* name;
    Qt::Orientation orientation;
    bool horDir;
    Qt::Key key;
    int expected;
};

// Lets gtest print a case by its name instead of its raw bytes.
void PrintTo(const KeyCase& c, std::ostream* os)
{
    *os << c.name;
}

class SliderKeyTest : public SliderTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(SliderKeyTest, Slider_KeysStepByLineAndPage)
{
    const KeyCase& c = GetParam();
    slider->setOrientation(c.orientation);
    slider->setHorDir(c.horDir);
    slider->setValue(50);
    QTest::keyClick(slider, c.key);
    EXPECT_EQ(slider->value(), c.expected);
    EXPECT_EQ(slider->state(), CSlider::Idle);
}

// Home and End give the maximum and minimum unless horDir swaps them, and a key the slider does
// not handle leaves 50; each case's name becomes its test name.
INSTANTIATE_TEST_SUITE_P(
    Keys, SliderKeyTest,
    ::testing::Values(KeyCase{"HomeIsMaximum", Qt::Vertical, false, Qt::Key_Home, 100},
                      KeyCase{"EndIsMinimum", Qt::Vertical, false, Qt::Key_End, 0},
                      KeyCase{"HomeWithHorDirIsMinimum", Qt::Vertical, true, Qt::Key_Home, 0},
                      KeyCase{"EndWithHorDirIsMaximum", Qt::Vertical, true, Qt::Key_End, 100},
                      KeyCase{"UpAddsALine", Qt::Vertical, false, Qt::Key_Up, 51},
                      KeyCase{"DownSubtractsALine", Qt::Vertical, false, Qt::Key_Down, 49},
                      KeyCase{"RightAddsALine", Qt::Horizontal, false, Qt::Key_Right, 51},
                      KeyCase{"LeftSubtractsALine", Qt::Horizontal, false, Qt::Key_Left, 49},
                      KeyCase{"PageUpAddsAPage", Qt::Vertical, false, Qt::Key_PageUp, 60},
                      KeyCase{"PageDownSubtractsAPage", Qt::Horizontal, false, Qt::Key_PageDown, 40},
                      KeyCase{"OtherKeyIsPassedOn", Qt::Vertical, false, Qt::Key_A, 50}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

TEST_F(SliderTest, Slider_CrossKeysFollowTheStyleHint)
{
    // Fusion's hint decides whether Left and Right move a vertical slider.
    const bool sloppy = slider->style()->styleHint(QStyle::SH_Slider_SloppyKeyEvents, nullptr, slider);
    slider->setValue(50);
    QTest::keyClick(slider, Qt::Key_Right);
    EXPECT_EQ(slider->value(), sloppy ? 51 : 50);
}

} // namespace
