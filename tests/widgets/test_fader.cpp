/*
 * Tests CFader against a fake memory API that records registrations, writes, display queries and
 * undo points. The fixture builds a fader with a synthetic two-row thumb inside an editor window
 * stub and names its address. bind() then has bindWidgets look that name up, register it and load
 * the range and stored value the fake already holds, so SetUp must fill the fake before any test
 * binds. Tests drive the fader with setters, hand-built mouse, wheel and timer events, and
 * process() reports. They then check the value, the thumb position, the drawn face, the textual
 * signal and what the fake recorded.
 */
#include "BindWidgets.h"
#include "EditorWindowStub.h"
#include "FakeMemAPI.h"
#include "SyntheticStrips.h"

#include <CFader.h>
#include <CFaderTip.h>
#include <WidgetUtilities.h>

#include <gtest/gtest.h>

#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <ostream>
#include <string>
#include <thread>

namespace {

// Element, parameter and channel of the part volume: SetUp stores range and value under this
// triple, and the fake's registration key is built from it.
constexpr int kElement = 0x37;
constexpr int kParameter = 13;
constexpr int kChannel = 5;
// The name given to setNamedAddress; SetUp maps it to volumeAddress() in the fake, so a name one
// letter off binds nothing.
const QString kAddress = QStringLiteral("FEkMixPart/kPartVolume");
// The thumb: 20 x 10 pixels per row, two rows (the second the disabled look).
const QSize kThumbCell(20, 10);

// Fader conversions that answer `answer`; answering 0 they map by halving (value to position) and
// doubling.
class ConvertingMemAPI : public FakeMemAPI {
public:
    // Non-zero, as the memory-API object answers, unless a test asks for converted positions.
    int32_t answer = int32_t(0x80000001u);
    // Both conversions return answer; only when it is 0 do they set the out-parameter, e.g. value
    // 100 gives position 50 and position 50 gives value 100.
    int32_t MAPI_faderConvertNonLinearToLinear(int& position, short, short, int value) override
    {
        if (answer == 0)
            position = value / 2;
        return answer;
    }
    int32_t MAPI_faderConvertLinearToNonLinear(int& value, short, short, int position) override
    {
        if (answer == 0)
            value = position * 2;
        return answer;
    }
};

// Sends a mouse event with a separate pressed button and held buttons, which a move with the left
// button down needs: button NoButton, buttons LeftButton.
void sendMouse(QWidget* w, QEvent::Type type, const QPoint& at, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, QPointF(at), QPointF(w->mapToGlobal(at)), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &event);
}

// Press, move dy pixels vertically with the left button held, release there; a negative dy moves
// the pointer up.
void dragBy(QWidget* w, const QPoint& from, int dy)
{
    QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, from);
    sendMouse(w, QEvent::MouseMove, from + QPoint(0, dy), Qt::NoButton, Qt::LeftButton);
    QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, from + QPoint(0, dy));
}

void sendWheel(QWidget* w, int delta)
{
    // A vertical wheel event at (5,5); a delta of 120 is one notch.
    QWheelEvent event(QPointF(5, 5), QPointF(w->mapToGlobal(QPoint(5, 5))), QPoint(), QPoint(0, delta),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(w, &event);
}

// Delivers the timer's event at once, so a test needn't wait out the interval; it asserts first
// that the timer is running, because only a running timer has an id to deliver.
void fire(QTimer* timer)
{
    ASSERT_TRUE(timer->isActive());
    QTimerEvent event(timer->timerId());
    QCoreApplication::sendEvent(timer, &event);
}

// A fader with the two-row thumb in an editor window, 127 pixels of travel, to be bound to the
// part volume of part 5 on the double (range 0..127, stored 100).
class FaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The fake must know the address, range and value before bind(), which reads them.
        api.addresses.insert(kAddress, volumeAddress());
        api.setRange(kElement, kParameter, kChannel, 0, 127);
        api.setValue(kElement, kParameter, kChannel, 100);
        window.resize(200, 300);
        fader = new CFader(&window, "volume");
        // One column of two solid 20 x 10 cells; setnSubImages(2) tells the fader there are two
        // rows, so each cell is 10 high.
        fader->setThumbImage(SyntheticStrips::solidStrip(1, 2, kThumbCell));
        fader->setnSubImages(2);
        // Height is travel plus one thumb cell: 127 + 10 gives 127 pixels of travel, so on the
        // 0..127 range a position in pixels equals the value.
        fader->setGeometry(10, 10, kThumbCell.width(), 127 + kThumbCell.height());
        fader->setNamedAddress(kAddress);
    }

    static IMemAPI::TSingleAddress volumeAddress()
    {
        IMemAPI::TSingleAddress address;
        address.element = kElement;
        address.channel = kChannel;
        address.parameter = kParameter;
        return address;
    }
    // Binds the window's widgets for channel 5 against api.
    void bind() { bindWidgets(api, &window, kChannel); }
    // The value the fake holds for the volume triple, which writes change.
    int stored() const { return api.storedValue(kElement, kParameter, kChannel); }
    // Centre of the thumb in fader coordinates, where a drag grabs it.
    QPoint thumbCentre() const { return fader->sliderRect().center(); }
    // The colour the face shows at the middle of the thumb.
    QColor thumbColour() const { return fader->erasePixmap().toImage().pixelColor(thumbCentre()); }

    ConvertingMemAPI api;
    EditorWindowStub window;
    CFader* fader = nullptr;
};

TEST_F(FaderTest, Fader_FreshFaderHasItsDefaults)
{
    CFader fresh(&window, "fresh");
    EXPECT_EQ(fresh.minValue(), 0);
    EXPECT_EQ(fresh.maxValue(), 1023);
    EXPECT_EQ(fresh.pageStep(), 10);
    EXPECT_EQ(fresh.lineStep(), 1);
    EXPECT_EQ(fresh.value(), 0);
    EXPECT_EQ(fresh.orientation(), Qt::Vertical);
    EXPECT_EQ(fresh.focusPolicy(), Qt::WheelFocus);
    EXPECT_EQ(fresh.tableId(), 5);
    EXPECT_EQ(fresh.nSubImages(), 1);
    EXPECT_FALSE(fresh.flipValues());
    EXPECT_FALSE(fresh.focusColor().isValid());
    // qt_cast answers each class name with the pointer to that base, so the expected pointers
    // differ by base.
    EXPECT_EQ(fresh.qt_cast("CFader"), static_cast<void*>(&fresh));
    EXPECT_EQ(fresh.qt_cast("TMemProxy"), static_cast<void*>(static_cast<TMemProxy*>(&fresh)));
    EXPECT_EQ(fresh.qt_cast("QRangeControl"), static_cast<void*>(static_cast<CRangeControl*>(&fresh)));
    // The forms set these by name.
    EXPECT_TRUE(fresh.setProperty("flipValues", true));
    EXPECT_TRUE(fresh.setProperty("tableId", 0));
    EXPECT_TRUE(fresh.setProperty("nSubImages", 3));
    EXPECT_TRUE(fresh.flipValues());
    EXPECT_EQ(fresh.tableId(), 0);
    EXPECT_EQ(fresh.nSubImages(), 3);
}

// ---- Thumb position ------------------------------------------------------------------------------

struct PositionCase {
    const char* name;
    bool flip;
    int minimum, maximum, value;
    int position;
};

// Names the case in test output; the same holds for the other PrintTo overloads below.
void PrintTo(const PositionCase& c, std::ostream* os)
{
    *os << c.name;
}

class FaderPositionTest : public FaderTest, public ::testing::WithParamInterface<PositionCase> {};

TEST_P(FaderPositionTest, Fader_ThumbStandsAtTheValueOnItsAxis)
{
    const PositionCase& c = GetParam();
    // Height 255 + 10 gives 255 pixels of travel.
    fader->setGeometry(10, 10, kThumbCell.width(), 255 + kThumbCell.height());
    fader->setFlipValues(c.flip);
    fader->setMinValue(c.minimum);
    fader->setMaxValue(c.maximum);
    fader->setValue(c.value);
    EXPECT_EQ(fader->available(), 255);
    EXPECT_EQ(fader->sliderPosition(), c.position);
    EXPECT_EQ(fader->sliderRect(), QRect(QPoint(0, c.position), kThumbCell));
    // The value of that position is the value again.
    EXPECT_EQ(fader->valueFromPosition(c.position), c.value);
}

// Flipped cases put the maximum at position 0, unflipped ones the minimum. In -255..255 flipped,
// value 1 flips to -1, 254 above the minimum of a 510 span, so it stands about halfway down, at
// 127.
INSTANTIATE_TEST_SUITE_P(
    Positions, FaderPositionTest,
    ::testing::Values(PositionCase{"FlippedMaximumAtTheTop", true, 0, 255, 255, 0},
                      PositionCase{"FlippedZeroAtTheBottom", true, 0, 255, 0, 255},
                      PositionCase{"UnflippedZeroAtTheTop", false, 0, 255, 0, 0},
                      PositionCase{"UnflippedMaximumAtTheBottom", false, 0, 255, 255, 255},
                      PositionCase{"FlippedSymmetricRange", true, -255, 255, 255, 0},
                      PositionCase{"FlippedSymmetricMiddle", true, -255, 255, 1, 127},
                      PositionCase{"FlippedNegativeRange", true, -255, 0, 0, 0},
                      PositionCase{"FlippedNegativeMinimum", true, -255, 0, -255, 255}),
    [](const ::testing::TestParamInfo<PositionCase>& info) { return std::string(info.param.name); });

TEST_F(FaderTest, Fader_FlipTransformationForEachKindOfRange)
{
    EXPECT_EQ(fader->applyFlipedTransformation(7, 0, 100), 7);
    fader->setFlipValues(true);
    EXPECT_EQ(fader->applyFlipedTransformation(7, 0, 100), 93);
    EXPECT_EQ(fader->applyFlipedTransformation(7, -100, 100), -7);
    EXPECT_EQ(fader->applyFlipedTransformation(-7, -100, 0), -93);
    EXPECT_EQ(fader->applyFlipedTransformation(INT32_MIN, INT32_MIN, INT32_MAX), INT32_MAX);
}

TEST_F(FaderTest, Fader_SizeHintIsFourThumbsLong)
{
    // One thumb wide and four cells long; slide length and thickness come from the thumb cell, not
    // from the widget's size.
    EXPECT_EQ(fader->sizeHint(), QSize(kThumbCell.width(), 4 * kThumbCell.height()));
    EXPECT_EQ(fader->getSlideLength(), kThumbCell.height());
    EXPECT_EQ(fader->getSlideThickness(), kThumbCell.width());
}

// ---- Binding and write-back ----------------------------------------------------------------------

TEST_F(FaderTest, Fader_BindingRegistersAndShowsTheStoredValueWithoutWriting)
{
    QSignalSpy texts(fader, &CFader::textualValueChange);
    // The fake formats text as t<table>:<value>; the expected t5:100 shows the fresh fader's table
    // id 5 reaches the query.
    api.displayText = [](int table, int value, int) { return QStringLiteral("t%1:%2").arg(table).arg(value); };
    bind();
    ASSERT_EQ(api.registrations.size(), 1);
    EXPECT_EQ(api.registrations.first().key, FakeMemAPI::keyOf(kElement, kParameter, kChannel));
    EXPECT_EQ(fader->value(), 100);
    EXPECT_EQ(fader->maxValue(), 127);
    // Unflipped with 127 pixels of travel, value 100 stands at 100.
    EXPECT_EQ(fader->sliderPosition(), 100);
    // Loading the stored value does not write it back.
    EXPECT_TRUE(api.writes.isEmpty());
    ASSERT_FALSE(texts.isEmpty());
    EXPECT_EQ(texts.last().first().toString(), QStringLiteral("t5:100"));
    EXPECT_EQ(api.displayQueries.last().channel, kChannel);
}

TEST_F(FaderTest, Fader_DragWritesTheValueWithDirtyFlagsAndNotifies)
{
    fader->setFlipValues(true);
    bind();
    // Flipped, value 100 stands at 127 - 100 = 27.
    EXPECT_EQ(fader->sliderPosition(), 27);
    QSignalSpy texts(fader, &CFader::textualValueChange);
    // Moving up 20 pixels on the flipped axis raises the value by 20, to 120.
    dragBy(fader, thumbCentre(), -20);
    EXPECT_EQ(fader->value(), 120);
    EXPECT_EQ(stored(), 120);
    ASSERT_FALSE(api.writes.isEmpty());
    const FakeMemAPI::Write& write = api.writes.last();
    EXPECT_EQ(write.element, kElement);
    EXPECT_EQ(write.parameter, kParameter);
    EXPECT_EQ(write.channel, kChannel);
    EXPECT_EQ(write.value, 120);
    // The write sets every flag bit and asks for notification after the write.
    EXPECT_EQ(write.flags, 0xFFFFFFFFu);
    EXPECT_EQ(write.action, IMemAPI::kPostNotify);
    // With no displayText given to the fake, the expected text is the plain number.
    EXPECT_EQ(texts.last().first().toString(), QStringLiteral("120"));
}

TEST_F(FaderTest, Fader_ReportShowsAChangeWithoutWritingBack)
{
    bind();
    api.writes.clear();
    api.setValue(kElement, kParameter, kChannel, 64);
    // process() makes the fader read the stored value again; it shows 64 and writes nothing back.
    fader->process(nullptr, 0, 0);
    EXPECT_EQ(fader->value(), 64);
    EXPECT_TRUE(api.writes.isEmpty());
    // A default is a change that reaches the memory API.
    api.defaults.insert(FakeMemAPI::keyOf(kElement, kParameter, kChannel), 90);
    // With 1 as the second argument the fader writes the default the fake holds for the key, so
    // the stored value becomes 90.
    fader->process(nullptr, 1, 0);
    EXPECT_EQ(stored(), 90);
}

TEST_F(FaderTest, Fader_ReportFromAnotherThreadArrivesOnTheGuiThread)
{
    bind();
    api.setValue(kElement, kParameter, kChannel, 33);
    // The report comes on a worker thread; the value is expected only later on the GUI thread, so
    // the test runs the event loop with qWaitFor rather than checking at once.
    std::thread worker([this] { fader->process(nullptr, 0, 0); });
    worker.join();
    EXPECT_TRUE(QTest::qWaitFor([&] { return fader->value() == 33; }));
}

TEST_F(FaderTest, Fader_UnboundMovesLocallyWritesNothingAndShowsDecimal)
{
    // One letter short: the fake knows no such address, so binding registers nothing.
    fader->setNamedAddress(QStringLiteral("FEkMixPart/kPartVolum"));
    bind();
    EXPECT_TRUE(api.registrations.isEmpty());
    fader->setMaxValue(127);
    QSignalSpy texts(fader, &CFader::textualValueChange);
    // Unbound, the text asked for is the plain number 0.
    fader->emit_textualValueChange();
    EXPECT_EQ(texts.last().first().toString(), QStringLiteral("0"));
    // Unflipped, dragging down 40 pixels from 0 gives 40.
    dragBy(fader, thumbCentre(), 40);
    EXPECT_EQ(fader->value(), 40);
    EXPECT_TRUE(api.writes.isEmpty());
    EXPECT_TRUE(api.displayQueries.isEmpty());
    // Unbound, a typed number is dropped: the value stays 40.
    fader->acceptNum(12);
    EXPECT_EQ(fader->value(), 40);
}

TEST_F(FaderTest, Fader_TypedNumberUsesTheTableIdAndUndoSetting)
{
    // The fake turns a typed number into table * 100 + its integer part; with table id 0, 17.9
    // gives 17.
    api.floatParam = [](int table, float number) { return table * 100 + int(number); };
    fader->setTableId(0);
    bind();
    fader->acceptNum(17.9);
    EXPECT_EQ(fader->value(), 17);
    // Undo is off until setUndoEnable(true): no undo point.
    EXPECT_TRUE(api.undoPoints.isEmpty());
    fader->setUndoEnable(true);
    fader->acceptNum(20);
    EXPECT_EQ(stored(), 20);
    ASSERT_EQ(api.undoPoints.size(), 1);
    // The undo point is recorded as the fader's TMemProxy base.
    EXPECT_EQ(api.undoPoints.first(), static_cast<TMemProxy*>(fader));
}

// ---- Conversions ---------------------------------------------------------------------------------

struct ConversionCase {
    const char* name;
    int32_t answer;
    bool flip;
    int value;
    int position;
};

void PrintTo(const ConversionCase& c, std::ostream* os)
{
    *os << c.name;
}

class FaderConversionTest : public FaderTest, public ::testing::WithParamInterface<ConversionCase> {};

TEST_P(FaderConversionTest, Fader_ConversionsAnsweringZeroMapTheAxis)
{
    const ConversionCase& c = GetParam();
    api.answer = c.answer;
    fader->setFlipValues(c.flip);
    bind();
    fader->setValue(c.value);
    EXPECT_EQ(fader->sliderPosition(), c.position);
    // Answering 0 halves the value into a position and doubles it back, so an odd value comes back
    // one lower; a non-zero answer keeps the linear axis.
    EXPECT_EQ(fader->valueFromPosition(c.position), c.answer == 0 ? (c.value / 2) * 2 : c.value);
}

// Answering 0: 100 stands at 50, or 127 - 50 = 77 flipped. Non-zero: 100 stands at 100, or 127 -
// 100 = 27 flipped.
INSTANTIATE_TEST_SUITE_P(
    Conversions, FaderConversionTest,
    ::testing::Values(ConversionCase{"ConvertedUnflipped", 0, false, 100, 50},
                      ConversionCase{"ConvertedFlipped", 0, true, 100, 127 - 50},
                      ConversionCase{"NonZeroIsLinearUnflipped", int32_t(0x80000001u), false, 100, 100},
                      ConversionCase{"NonZeroIsLinearFlipped", int32_t(0x80000001u), true, 100, 27}),
    [](const ::testing::TestParamInfo<ConversionCase>& info) { return std::string(info.param.name); });

// ---- Text ----------------------------------------------------------------------------------------

TEST_F(FaderTest, Fader_TextOfAChangeWhileBlockedComesFiftyMillisecondsLater)
{
    bind();
    QSignalSpy texts(fader, &CFader::textualValueChange);
    // The fader owns a timer named textTimer for the delayed text.
    auto* timer = fader->findChild<QTimer*>(QStringLiteral("textTimer"));
    ASSERT_NE(timer, nullptr);
    // While signals are blocked, a change still writes through but its text waits on the
    // single-shot 50 ms timer.
    fader->blockSignals(true);
    fader->setValue(50);
    EXPECT_EQ(stored(), 50);
    EXPECT_TRUE(timer->isSingleShot());
    EXPECT_EQ(timer->interval(), 50);
    // Still blocked when it runs out: nothing.
    fire(timer);
    EXPECT_TRUE(texts.isEmpty());

    // A change made while blocked, then unblocked before the timer runs: unblocking emits nothing,
    // and the timer emits the latest value once.
    fader->setValue(51);
    fader->blockSignals(false);
    EXPECT_TRUE(texts.isEmpty());
    fire(timer);
    ASSERT_EQ(texts.size(), 1);
    EXPECT_EQ(texts.first().first().toString(), QStringLiteral("51"));
}

TEST_F(FaderTest, Fader_TextTimerDiesWithTheFader)
{
    bind();
    fader->blockSignals(true);
    fader->setValue(50);
    // QPointer turns null when the timer is deleted, which happens with its parent fader.
    QPointer<QTimer> timer = fader->findChild<QTimer*>(QStringLiteral("textTimer"));
    ASSERT_TRUE(timer && timer->isActive());
    delete fader;
    EXPECT_TRUE(timer.isNull());
}

TEST_F(FaderTest, Fader_ValueTipShowsTheTextWhileThePointerIsOver)
{
    api.displayText = [](int, int value, int) { return QStringLiteral("%1 dB").arg(value); };
    bind();
    fader->setNumberToolTip(true);
    CFaderTip* tip = fader->tip();
    ASSERT_NE(tip, nullptr);
    // The tip is a child of the window, not the fader, placed just below the fader's bottom edge.
    EXPECT_EQ(tip->parentWidget(), &window);
    EXPECT_EQ(tip->text(), QStringLiteral("100 dB"));
    EXPECT_EQ(tip->pos(), QPoint(fader->x(), fader->y() + fader->height()));
    const QFontMetrics metrics(tip->font());
    // Two pixels wider and higher than the text it holds.
    EXPECT_EQ(tip->size(), QSize(metrics.horizontalAdvance(tip->text()) + 2, metrics.height() + 2));
    EXPECT_EQ(tip->palette().color(QPalette::Window), QColor(255, 255, 60));
    // Hidden until the pointer enters, hidden again on leave.
    EXPECT_FALSE(tip->isVisibleTo(&window));
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QCoreApplication::sendEvent(fader, &enter);
    EXPECT_TRUE(tip->isVisibleTo(&window));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(fader, &leave);
    EXPECT_FALSE(tip->isVisibleTo(&window));

    // Asking for the tip again keeps the same tip; turning it off removes it.
    fader->setNumberToolTip(true);
    EXPECT_EQ(fader->tip(), tip);
    fader->setNumberToolTip(false);
    EXPECT_EQ(fader->tip(), nullptr);
}

// ---- Mouse and wheel -----------------------------------------------------------------------------

TEST_F(FaderTest, Fader_DoubleClickAndGroovePressChangeNothing)
{
    bind();
    api.writes.clear();
    // (5,5) is on the groove, far above the thumb at 100..110: neither a double click nor a press
    // there moves the value or starts a repeat timer.
    QTest::mouseDClick(fader, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QTest::mousePress(fader, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QTest::mouseRelease(fader, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(fader->value(), 100);
    EXPECT_EQ(stored(), 100);
    EXPECT_EQ(fader->findChild<QTimer*>(QStringLiteral("repeatTimer")), nullptr);
}

TEST_F(FaderTest, Fader_WheelFollowsTheFlippedAxis)
{
    bind();
    // Line 1, page 10: a notch is 10 steps, toward the minimum without horDir.
    sendWheel(fader, 120);
    // Unflipped, one notch up lowers 100 by 10 to 90.
    EXPECT_EQ(fader->value(), 90);
    fader->setFlipValues(true);
    // Flipped, the same notch raises 90 by 10 back to 100, and the write goes through.
    sendWheel(fader, 120);
    EXPECT_EQ(fader->value(), 100);
    EXPECT_EQ(stored(), 100);
}

// ---- Thumb and face ------------------------------------------------------------------------------

struct RowCase {
    const char* name;
    bool enabled;
    bool useDisabled;
    int row;
};

void PrintTo(const RowCase& c, std::ostream* os)
{
    *os << c.name;
}

class FaderRowTest : public FaderTest, public ::testing::WithParamInterface<RowCase> {};

// Row 0 is drawn when enabled; row 1 when disabled, when the disabled image is asked for, or both.
TEST_P(FaderRowTest, Fader_ThumbRowForItsState)
{
    const RowCase& c = GetParam();
    fader->setEnabled(c.enabled);
    fader->useDisabledImage(c.useDisabled);
    fader->setValue(60);
    EXPECT_EQ(fader->usesDisabledImage(), c.useDisabled);
    EXPECT_EQ(thumbColour(), SyntheticStrips::cellColour(0, c.row));
}

INSTANTIATE_TEST_SUITE_P(Rows, FaderRowTest,
                         ::testing::Values(RowCase{"Enabled", true, false, 0}, RowCase{"Disabled", false, false, 1},
                                           RowCase{"UseDisabledImage", true, true, 1},
                                           RowCase{"DisabledAndUseDisabledImage", false, true, 1}),
                         [](const ::testing::TestParamInfo<RowCase>& info) { return std::string(info.param.name); });

TEST_F(FaderTest, Fader_FocusedThumbIsLitInTheFocusColour)
{
    const QColor colour(255, 170, 0);
    fader->setFocusColor(colour);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    fader->setFocus();
    ASSERT_TRUE(fader->hasFocus());
    // Expected: the one-row strip lit by applyFocusHilite with the same colour, read inside the
    // cell.
    const QImage lit = NS_Utilities::applyFocusHilite(colour, SyntheticStrips::solidStrip(1, 1, kThumbCell));
    EXPECT_EQ(thumbColour(), lit.pixelColor(5, 5));
    EXPECT_NE(thumbColour(), SyntheticStrips::cellColour(0, 0));
    // Below the thumb the face stays clear: the second row is not drawn as more thumb.
    EXPECT_EQ(fader->erasePixmap().toImage().pixelColor(5, kThumbCell.height() + 5).alpha(), 0);
    fader->clearFocus();
    // Without focus the plain first row is drawn again.
    EXPECT_EQ(thumbColour(), SyntheticStrips::cellColour(0, 0));
}

TEST_F(FaderTest, Fader_NullThumbTakesTheStyleHandleAndDrawsNone)
{
    fader->setThumbImage(QPixmap());
    // With a null thumb, sliderRect is the base CSlider's handle, and travel is the height less
    // that handle's length.
    const QRect handle = fader->CSlider::sliderRect();
    EXPECT_EQ(fader->sliderRect(), handle);
    EXPECT_GT(fader->getSlideLength(), 0);
    EXPECT_EQ(fader->available(), fader->height() - fader->getSlideLength());
    fader->setValue(20);
    // The face is fully transparent: no thumb is drawn anywhere.
    const QImage face = fader->erasePixmap().toImage();
    for (int y = 0; y < face.height(); ++y)
        for (int x = 0; x < face.width(); ++x)
            ASSERT_EQ(face.pixelColor(x, y).alpha(), 0) << x << "," << y;
}

// Count given to setnSubImages, count kept, and the thumb cell height expected from the
// 20-pixel-high strip.
struct RowCountCase {
    int given;
    int kept;
    int cellHeight;
};

void PrintTo(const RowCountCase& c, std::ostream* os)
{
    *os << "rows " << c.given;
}

class FaderRowCountTest : public FaderTest, public ::testing::WithParamInterface<RowCountCase> {};

// Only the low five bits are kept: 32 becomes 0, 33 becomes 1, -1 becomes 31. A kept 0 or 1 makes
// the whole strip one 20-pixel cell, 2 gives 10, and 31 rows of 20 pixels leave 0 per cell.
TEST_P(FaderRowCountTest, Fader_SubImageCountKeepsFiveBitsAndZeroCountsAsOne)
{
    const RowCountCase& c = GetParam();
    fader->setnSubImages(c.given);
    EXPECT_EQ(fader->nSubImages(), c.kept);
    EXPECT_EQ(fader->sliderRect().height(), c.cellHeight);
    fader->setValue(30);
    fader->setEnabled(false);
    // Disabled with any of these counts, the face is still drawn at the widget's size.
    EXPECT_EQ(fader->erasePixmap().size(), fader->size());
}

INSTANTIATE_TEST_SUITE_P(Counts, FaderRowCountTest,
                         ::testing::Values(RowCountCase{0, 0, 20}, RowCountCase{32, 0, 20}, RowCountCase{33, 1, 20},
                                           RowCountCase{2, 2, 10}, RowCountCase{-1, 31, 0}));

} // namespace
