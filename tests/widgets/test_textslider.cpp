/*
 * Checks CTextSlider, a slider that shows its value as text and is bound through the memory API to
 * one parameter. EvenMemAPI records each write as given but stores it with the low bit cleared, so
 * tests can tell the written value from the one read back and announced. The fixture places the
 * slider in a key-recording panel of an editor window and registers the address with range
 * -24..24; bind() connects it. Tests cover construction defaults, properties, dragging, click
 * stepping, keys, wheel, text formatting, write-back, reports from process() and typed entry.
 */
#include "BindWidgets.h"
#include "EditorWindowStub.h"
#include "FakeMemAPI.h"

#include <CNumEdit.h>
#include <CTextSlider.h>

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <ostream>
#include <string>

namespace {

// The triple under which kAddress is registered; setRange, setValue and stored() use the same one.
constexpr int kElement = 0x37;
constexpr int kParameter = 0x19;
constexpr int kChannel = 5;
const QString kAddress = QStringLiteral("FEkMixPart/kPartNoteShift");
// 40 x 20: the middle row is y = 10.
const QSize kSize(40, 20);

// Stores only even values, so that what is read back differs from what was written.
class EvenMemAPI : public FakeMemAPI {
public:
    // The base call records the write with the value as passed; the stored value then drops its
    // low bit, so 3 is kept as 2 and -23 as -24.
    int32_t MAPI_setIndParam(short element, short parameter, short channel, int value, unsigned flags,
                             EPostAction action) override
    {
        const int32_t result = FakeMemAPI::MAPI_setIndParam(element, parameter, channel, value, flags, action);
        setValue(element, parameter, channel, value & ~1);
        return result;
    }
};

// sendEvent delivers at once, so the slider's state can be checked right after each call.
void sendMouse(QWidget* w, QEvent::Type type, const QPoint& at, Qt::MouseButton button, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QMouseEvent event(type, QPointF(at), QPointF(w->mapToGlobal(at)), button, buttons, modifiers);
    QCoreApplication::sendEvent(w, &event);
}

void press(QWidget* w, const QPoint& at, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    sendMouse(w, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, modifiers);
}
// The move carries no button of its own but lists the left button as held, as during a drag.
void moveHeld(QWidget* w, const QPoint& at) { sendMouse(w, QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton); }
void release(QWidget* w, const QPoint& at)
{
    sendMouse(w, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
}

// Presses at the middle, moves by `dy` (negative: upward) and releases there.
void dragBy(QWidget* w, int dy, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    const QPoint from(20, 10);
    press(w, from, modifiers);
    moveHeld(w, from + QPoint(0, dy));
    release(w, from + QPoint(0, dy));
}

// 120 is one wheel notch; the delta is vertical.
void sendWheel(QWidget* w, int delta)
{
    QWheelEvent event(QPointF(5, 5), QPointF(w->mapToGlobal(QPoint(5, 5))), QPoint(), QPoint(0, delta),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(w, &event);
}

// Which arrow a cursor shows: the up arrow's tip is at row 3, the down arrow's at row 12.
enum class Arrow { None, Up, Down };
// A null pixmap, as for a standard-shape cursor, counts as no arrow; otherwise the opaque black
// pixel in column 7 tells which tip is drawn.
Arrow arrowOf(const QCursor& cursor)
{
    const QImage image = cursor.pixmap().toImage();
    if (image.isNull())
        return Arrow::None;
    if (image.pixelColor(7, 3) == Qt::black && image.pixelColor(7, 12).alpha() == 0)
        return Arrow::Up;
    if (image.pixelColor(7, 12) == Qt::black && image.pixelColor(7, 3).alpha() == 0)
        return Arrow::Down;
    return Arrow::None;
}

// The parent of the slider: it records the keys that reach it.
class KeyRecorder : public QWidget {
public:
    using QWidget::QWidget;
    // Every key that the slider passes on to its parent, in order.
    QList<int> keys;

protected:
    void keyPressEvent(QKeyEvent* event) override { keys.append(event->key()); }
};

// A text slider in a panel of an editor window, to be bound to the note shift of part 5
// (range -24..24, stored 0 on the double).
class TextSliderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        IMemAPI::TSingleAddress address;
        address.element = kElement;
        address.channel = kChannel;
        address.parameter = kParameter;
        api.addresses.insert(kAddress, address);
        // bind copies this range into the slider, as the write-back test checks.
        api.setRange(kElement, kParameter, kChannel, -24, 24);
        api.setValue(kElement, kParameter, kChannel, 0);
        window.resize(200, 100);
        panel = new KeyRecorder(&window);
        panel->setGeometry(0, 0, 200, 100);
        slider = new CTextSlider(panel, "shift");
        slider->setGeometry(QRect(QPoint(10, 10), kSize));
        slider->setNamedAddress(kAddress);
    }

    void bind() { bindWidgets(api, &window, kChannel); }
    // The wheel and double-click tests need the window active so focus can move.
    void showActive()
    {
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    int stored() const { return api.storedValue(kElement, kParameter, kChannel); }

    EvenMemAPI api;
    EditorWindowStub window;
    KeyRecorder* panel = nullptr;
    CTextSlider* slider = nullptr;
};

TEST_F(TextSliderTest, TextSlider_ConstructorsGiveTheirDefaults)
{
    CTextSlider plain(&window, "plain", Qt::WindowFlags());
    EXPECT_EQ(plain.minValue(), 0);
    EXPECT_EQ(plain.maxValue(), 99);
    EXPECT_EQ(plain.lineStep(), 1);
    EXPECT_EQ(plain.pageStep(), 10);
    EXPECT_EQ(plain.focusPolicy(), Qt::WheelFocus);
    EXPECT_TRUE(plain.tracking());
    EXPECT_FALSE(plain.clickStepping());
    EXPECT_EQ(plain.formatLabel(), QStringLiteral("%0.1f"));
    EXPECT_TRUE(plain.valueLabel().isNull());
    EXPECT_TRUE(plain.matchLabel().isNull());
    EXPECT_EQ(plain.rangeDiv(), 10);
    EXPECT_EQ(plain.tableId(), 5);
    EXPECT_EQ(plain.matchValue(), 0);
    EXPECT_FALSE(plain.useTableId());
    EXPECT_FALSE(plain.editable());
    EXPECT_FALSE(plain.focusRectEnabled());
    EXPECT_FALSE(plain.isGreyOnDisable());
    EXPECT_TRUE(plain.valueText().isNull());
    // With no text set, both size hints are 33 by 14.
    EXPECT_EQ(plain.sizeHint(), QSize(33, 14));
    EXPECT_EQ(plain.minimumSizeHint(), QSize(33, 14));
    // qt_cast resolves the named base classes to the matching base subobject pointers.
    EXPECT_EQ(plain.qt_cast("QRangeControl"), static_cast<void*>(static_cast<CRangeControl*>(&plain)));
    EXPECT_EQ(plain.qt_cast("TMemProxy"), static_cast<void*>(static_cast<TMemProxy*>(&plain)));

    // Arguments are minimum, maximum, page step and value; the line step stays at 1.
    CTextSlider ranged(-5, 50, 7, 12, &window, "ranged");
    EXPECT_EQ(ranged.minValue(), -5);
    EXPECT_EQ(ranged.maxValue(), 50);
    EXPECT_EQ(ranged.lineStep(), 1);
    EXPECT_EQ(ranged.pageStep(), 7);
    EXPECT_EQ(ranged.value(), 12);
    EXPECT_EQ(ranged.objectName(), QStringLiteral("ranged"));
}

TEST_F(TextSliderTest, TextSlider_FormsSetEveryPropertyByName)
{
    const struct {
        const char* name;
        QVariant value;
    } properties[] = {
        {"tracking", false},         {"minValue", -10},          {"maxValue", 300},
        {"lineStep", 2},             {"pageStep", 20},           {"value", 17},
        {"valueLabel", "dB"},        {"rangeDiv", 100},          {"formatLabel", "%.2f"},
        {"tableId", 0},              {"useTableId", true},       {"editable", true},
        {"editFormat", "%.0f"},      {"clickStepping", true},    {"matchValue", -10},
        {"matchLabel", "Off"},       {"enableFocusRect", true},  {"greyOnDisable", true},
        {"namedAddress", "FEkX/kY"}, {"undoEnable", true},       {"numDefaultKind", 2},
    };
    for (const auto& p : properties) {
        // setProperty returns true only for declared properties, so each name here must be one,
        // and reading it back must give the value set.
        EXPECT_TRUE(slider->setProperty(p.name, p.value)) << p.name;
        EXPECT_EQ(slider->property(p.name), p.value) << p.name;
    }
    // Click stepping follows the pointer even without a button held.
    EXPECT_TRUE(slider->hasMouseTracking());
    // Mouse tracking stays on after click stepping is turned off.
    slider->setClickStepping(false);
    EXPECT_TRUE(slider->hasMouseTracking());
}

// ---- Dragging ------------------------------------------------------------------------------------

struct DragCase {
    const char* name;
    int minimum, maximum, value;
    int dy;
    bool shift;
    int expected;
};

void PrintTo(const DragCase& c, std::ostream* os)
{
    *os << c.name;
}

class TextSliderDragTest : public TextSliderTest, public ::testing::WithParamInterface<DragCase> {};

// The drag counts one step per two pixels from the press point, rounding down, and multiplies it
// by a factor chosen from the span of the range; Shift keeps single steps.
TEST_P(TextSliderDragTest, TextSlider_DragMovesByStepsOfTwoPixels)
{
    const DragCase& c = GetParam();
    slider->setMinValue(c.minimum);
    slider->setMaxValue(c.maximum);
    slider->setValue(c.value);
    dragBy(slider, c.dy, c.shift ? Qt::ShiftModifier : Qt::NoModifier);
    EXPECT_EQ(slider->value(), c.expected);
}

// Worked cases: 7 pixels up are 3 steps, with a factor of 10 on 0..127 (64 + 30 = 94) and 1 on
// 0..126 (67). 4 pixels are 2 steps, tenfold on 0..999 (520) and hundredfold on 0..1000 (700). 5
// pixels down subtract 2, and 400 pixels stop at the ends. On the full int range, 200 steps of 100
// give 20000.
INSTANTIATE_TEST_SUITE_P(
    Drags, TextSliderDragTest,
    ::testing::Values(DragCase{"TenfoldFrom127", 0, 127, 64, -7, false, 94},
                      DragCase{"ShiftKeepsSingleSteps", 0, 127, 64, -7, true, 67},
                      DragCase{"SingleStepsUpTo126", 0, 126, 64, -7, false, 67},
                      DragCase{"TenfoldUpTo999", 0, 999, 500, -4, false, 520},
                      DragCase{"HundredfoldFrom1000", 0, 1000, 500, -4, false, 700},
                      DragCase{"ShiftOnTheWideRange", 0, 1000, 500, -4, true, 502},
                      DragCase{"OnePixelIsNoStep", 0, 100, 50, -1, false, 50},
                      DragCase{"DownwardSubtracts", 0, 100, 50, 5, false, 48},
                      DragCase{"FarUpStopsAtTheMaximum", 0, 127, 64, -400, false, 127},
                      DragCase{"FarDownStopsAtTheMinimum", 0, 127, 64, 400, false, 0},
                      DragCase{"FarOnTheFullRange", INT32_MIN, INT32_MAX, 0, -400, false, 20000}),
    [](const ::testing::TestParamInfo<DragCase>& info) { return std::string(info.param.name); });

TEST_F(TextSliderTest, TextSlider_DragAnnouncesPressMovesAndRelease)
{
    slider->setValue(0);
    QSignalSpy pressed(slider, &CTextSlider::dialPressed);
    QSignalSpy moved(slider, &CTextSlider::dialMoved);
    QSignalSpy released(slider, &CTextSlider::dialReleased);
    press(slider, QPoint(20, 10));
    EXPECT_EQ(slider->value(), 0);
    // 4 pixels up from the press are 2 steps.
    moveHeld(slider, QPoint(20, 6));
    EXPECT_EQ(slider->value(), 2);
    // 8 pixels from the press are 4 steps: each move is measured from the press, not from the
    // previous move.
    moveHeld(slider, QPoint(20, 2));
    release(slider, QPoint(20, 2));
    EXPECT_EQ(pressed.count(), 1);
    ASSERT_EQ(moved.count(), 2);
    EXPECT_EQ(moved.at(0).at(0).toInt(), 2);
    EXPECT_EQ(moved.at(1).at(0).toInt(), 4);
    EXPECT_EQ(released.count(), 1);
    EXPECT_EQ(slider->value(), 4);
}

TEST_F(TextSliderTest, TextSlider_WithoutTrackingOnlyTheReleaseSetsTheValue)
{
    slider->setValue(0);
    slider->setTracking(false);
    QSignalSpy moved(slider, &CTextSlider::dialMoved);
    press(slider, QPoint(20, 10));
    moveHeld(slider, QPoint(20, 0));
    EXPECT_EQ(slider->value(), 0);
    EXPECT_TRUE(moved.isEmpty());
    // Only the release point counts: 6 pixels above the press are 3 steps, and the earlier move to
    // 10 pixels is dropped.
    release(slider, QPoint(20, 4));
    EXPECT_EQ(slider->value(), 3);
}

// ---- Click stepping ------------------------------------------------------------------------------

TEST_F(TextSliderTest, TextSlider_ClickStepsByHalfAndTheMiddleRowAdds)
{
    slider->setClickStepping(true);
    // The line step 5 is what each click adds or subtracts.
    slider->setSteps(5, 10);
    const struct {
        int y;
        int change;
    } clicks[] = {{2, 5}, {9, 5}, {10, 5}, {11, -5}, {19, -5}};
    for (const auto& c : clicks) {
        slider->setValue(50);
        press(slider, QPoint(20, c.y));
        release(slider, QPoint(20, c.y));
        EXPECT_EQ(slider->value(), 50 + c.change) << "y " << c.y;
    }
    // A click that moved is a drag, not a step.
    slider->setValue(50);
    // The 2-pixel move makes it a drag of one single step, giving 51 instead of 55.
    press(slider, QPoint(20, 4));
    release(slider, QPoint(20, 2));
    EXPECT_EQ(slider->value(), 51);
    // Without click stepping a click changes nothing.
    slider->setClickStepping(false);
    press(slider, QPoint(20, 2));
    release(slider, QPoint(20, 2));
    EXPECT_EQ(slider->value(), 51);
}

TEST_F(TextSliderTest, TextSlider_CursorShowsTheArrowOfEachHalf)
{
    slider->setClickStepping(true);
    // Mouse tracking lets a move with no button held set the cursor: rows 3 and 10 show the up
    // arrow, row 15 the down arrow.
    sendMouse(slider, QEvent::MouseMove, QPoint(20, 3), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(arrowOf(slider->cursor()), Arrow::Up);
    sendMouse(slider, QEvent::MouseMove, QPoint(20, 10), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(arrowOf(slider->cursor()), Arrow::Up);
    sendMouse(slider, QEvent::MouseMove, QPoint(20, 15), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(arrowOf(slider->cursor()), Arrow::Down);
    // While dragging it points the way the pointer goes.
    press(slider, QPoint(20, 4));
    moveHeld(slider, QPoint(20, 8));
    EXPECT_EQ(arrowOf(slider->cursor()), Arrow::Down);
    // Row 6 is still below the press at 4, yet the arrow turns up: it follows the last move, from
    // 8 to 6.
    moveHeld(slider, QPoint(20, 6));
    EXPECT_EQ(arrowOf(slider->cursor()), Arrow::Up);
    release(slider, QPoint(20, 6));
    // After the release the cursor is an arrow pixmap again, 16 by 16.
    EXPECT_EQ(slider->cursor().pixmap().size(), QSize(16, 16));
}

// ---- Keys and wheel ------------------------------------------------------------------------------

TEST_F(TextSliderTest, TextSlider_KeysStepAndLeftRightReachTheParent)
{
    slider->setMinValue(-24);
    slider->setMaxValue(24);
    // Line step 1 and page step 6; Home and End go to the minimum and maximum.
    slider->setSteps(1, 6);
    const struct {
        Qt::Key key;
        int expected;
    } keys[] = {{Qt::Key_Up, 1},       {Qt::Key_Down, -1}, {Qt::Key_PageUp, 6},
                {Qt::Key_PageDown, -6}, {Qt::Key_Home, -24}, {Qt::Key_End, 24}};
    for (const auto& k : keys) {
        slider->setValue(0);
        QTest::keyClick(slider, k.key);
        EXPECT_EQ(slider->value(), k.expected) << k.key;
    }
    // None of the stepping keys reached the panel.
    EXPECT_TRUE(panel->keys.isEmpty());
    slider->setValue(0);
    QTest::keyClick(slider, Qt::Key_Left);
    QTest::keyClick(slider, Qt::Key_Right);
    EXPECT_EQ(slider->value(), 0);
    // Left and Right leave the value alone and are passed on to the parent, in order.
    EXPECT_EQ(panel->keys, (QList<int>{Qt::Key_Left, Qt::Key_Right}));
}

TEST_F(TextSliderTest, TextSlider_WheelStepsAndHandsTheFocusToTheEditorWindow)
{
    showActive();
    slider->setFocus();
    ASSERT_TRUE(slider->hasFocus());
    slider->setValue(10);
    // One notch adds one line step and moves the focus from the slider to the editor window.
    sendWheel(slider, 120);
    EXPECT_EQ(slider->value(), 11);
    EXPECT_TRUE(window.hasFocus());
    // Two notches down subtract two steps, 11 to 9; the event still goes to the slider directly.
    sendWheel(slider, -240);
    EXPECT_EQ(slider->value(), 9);
    // Less than a notch is no step.
    sendWheel(slider, 60);
    EXPECT_EQ(slider->value(), 9);
}

// ---- Text ----------------------------------------------------------------------------------------

bool lookupHex(QString& text, int value)
{
    text = QStringLiteral("0x%1").arg(value, 0, 16);
    return false;
}

// Null label pointers leave the slider's own default for that label.
struct TextCase {
    const char* name;
    int value;
    const char* valueLabel;
    const char* formatLabel;
    const char* matchLabel;
    int matchValue;
    int rangeDiv;
    bool useTableId;
    bool lookup;
    const char* text;
};

void PrintTo(const TextCase& c, std::ostream* os)
{
    *os << c.name;
}

class TextSliderTextTest : public TextSliderTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(TextSliderTextTest, TextSlider_TextComesFromItsSource)
{
    const TextCase& c = GetParam();
    // The rate is the divisor when rangeDiv is 0, as in 88200 / 44100 = 2.0.
    api.frequency = 44100;
    // Table text comes back as t<table>:<value>, so the table case shows t0:12.
    api.displayText = [](int tableId, int value, int) { return QStringLiteral("t%1:%2").arg(tableId).arg(value); };
    api.setRange(kElement, kParameter, kChannel, -100000, 100000);
    api.setValue(kElement, kParameter, kChannel, c.value);
    if (c.valueLabel)
        slider->setValueLabel(QString::fromLatin1(c.valueLabel));
    if (c.formatLabel)
        slider->setFormatLabel(QString::fromLatin1(c.formatLabel));
    if (c.matchLabel)
        slider->setMatchLabel(QString::fromLatin1(c.matchLabel));
    slider->setMatchValue(c.matchValue);
    slider->setRangeDiv(c.rangeDiv);
    slider->setUseTableId(c.useTableId);
    slider->setTableId(0);
    if (c.lookup)
        slider->setLookupFunc(lookupHex);
    bind();
    slider->forceUpdate();
    EXPECT_EQ(slider->value(), c.value);
    EXPECT_EQ(slider->valueText(), QString::fromUtf8(c.text));
}

// Worked cases: 5 / 10 with %0.1f is 0.5. The unit follows the number, and %% in it prints as %,
// so it passes through the format. The match label replaces the text only at matchValue. Table
// text replaces the number, the match label wins over the table, and a lookup function wins over
// both, 26 giving 0x1a.
INSTANTIATE_TEST_SUITE_P(
    Texts, TextSliderTextTest,
    ::testing::Values(TextCase{"DefaultsDivideByTen", 5, nullptr, nullptr, nullptr, 0, 10, false, false, "0.5"},
                      TextCase{"NegativeValue", -123, nullptr, nullptr, nullptr, 0, 10, false, false, "-12.3"},
                      TextCase{"UnitFollowsDirectly", 123, "dB", nullptr, nullptr, 0, 10, false, false, "12.3dB"},
                      TextCase{"OwnFormat", 7, "%%", "%+.2f", nullptr, 0, 100, false, false, "+0.07%"},
                      TextCase{"MatchLabelReplaces", -100, "dB", nullptr, "-Inf", -100, 10, false, false, "-Inf"},
                      TextCase{"MatchLabelOnlyOnItsValue", 10, "dB", nullptr, "-Inf", -100, 10, false, false,
                               "1.0dB"},
                      TextCase{"DivisorZeroUsesTheRate", 88200, "s", nullptr, nullptr, 0, 0, false, false, "2.0s"},
                      TextCase{"TableText", 12, nullptr, nullptr, nullptr, 0, 10, true, false, "t0:12"},
                      TextCase{"MatchLabelOverTable", 0, nullptr, nullptr, "Off", 0, 10, true, false, "Off"},
                      TextCase{"LookupMakesIt", 26, "dB", nullptr, "Off", 26, 10, true, true, "0x1a"}),
    [](const ::testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

TEST_F(TextSliderTest, TextSlider_TableTextIsAskedForTheBoundAddress)
{
    slider->setUseTableId(true);
    slider->setTableId(0);
    api.setValue(kElement, kParameter, kChannel, 7);
    bind();
    // Binding with the table in use asks the API for display text at once.
    ASSERT_FALSE(api.displayQueries.isEmpty());
    const FakeMemAPI::DisplayQuery& query = api.displayQueries.last();
    EXPECT_EQ(query.tableId, 0);
    EXPECT_EQ(query.value, 7);
    EXPECT_EQ(query.flag, 0);
    EXPECT_EQ(query.element, kElement);
    EXPECT_EQ(query.parameter, kParameter);
    // The query names the bound address, with the slider's first channel added to its channel.
    EXPECT_EQ(query.channel, kChannel + slider->firstChannel);
}

TEST_F(TextSliderTest, TextSlider_WithoutMemoryApiTheTextStaysUnlessLookedUp)
{
    slider->setValueText(QStringLiteral("kept"));
    slider->setValue(40);
    // Without the memory API, setValue and forceUpdate leave the text set by setValueText.
    EXPECT_EQ(slider->valueText(), QStringLiteral("kept"));
    slider->forceUpdate();
    EXPECT_EQ(slider->valueText(), QStringLiteral("kept"));
    slider->setLookupFunc(lookupHex);
    slider->setValue(41);
    // A lookup function makes the text on each setValue: 41 is 0x29.
    EXPECT_EQ(slider->valueText(), QStringLiteral("0x29"));
    QString text;
    // valueLookup returns true with the function's text although lookupHex returned false; with no
    // function it yields a single space.
    EXPECT_TRUE(slider->valueLookup(text, 16));
    EXPECT_EQ(text, QStringLiteral("0x10"));
    slider->setLookupFunc(nullptr);
    EXPECT_TRUE(slider->valueLookup(text, 16));
    EXPECT_EQ(text, QStringLiteral(" "));
}

// ---- Write-back ----------------------------------------------------------------------------------

TEST_F(TextSliderTest, TextSlider_UserChangeWritesAndAnnouncesTheValueReadBack)
{
    bind();
    EXPECT_TRUE(api.writes.isEmpty());
    EXPECT_EQ(slider->minValue(), -24);
    EXPECT_EQ(slider->maxValue(), 24);
    QSignalSpy announced(slider, &CTextSlider::valueChanged);

    // 6 pixels up are 3 steps on the -24..24 range; one write of 3 follows, with the flags
    // MAPI_dirtyAllFlags gives and post-notify.
    dragBy(slider, -6); // three steps: 3 is stored as 2
    ASSERT_EQ(api.writes.size(), 1);
    EXPECT_EQ(api.writes.first().value, 3);
    EXPECT_EQ(api.writes.first().flags, api.MAPI_dirtyAllFlags(nullptr));
    EXPECT_EQ(api.writes.first().action, IMemAPI::kPostNotify);
    EXPECT_EQ(stored(), 2);
    ASSERT_EQ(announced.count(), 1);
    // valueChanged carries the read-back 2, while the text still shows the slider's own 3 as 0.3.
    EXPECT_EQ(announced.last().at(0).toInt(), 2);
    EXPECT_EQ(slider->valueText(), QStringLiteral("0.3"));

    QTest::keyClick(slider, Qt::Key_Up);
    QTest::keyClick(slider, Qt::Key_PageUp);
    sendWheel(slider, 120);
    // Each key and the wheel notch write once and announce once.
    EXPECT_EQ(api.writes.size(), 4);
    EXPECT_EQ(announced.count(), 4);
}

TEST_F(TextSliderTest, TextSlider_ReportedValueIsShownNotWritten)
{
    bind();
    QSignalSpy announced(slider, &CTextSlider::valueChanged);
    api.setValue(kElement, kParameter, kChannel, -7);
    // Operation 0 rereads the store; a reported value is shown and announced once but not written
    // back.
    slider->process(nullptr, 0, 0);
    EXPECT_EQ(slider->value(), -7);
    EXPECT_EQ(slider->valueText(), QStringLiteral("-0.7"));
    EXPECT_TRUE(api.writes.isEmpty());
    ASSERT_EQ(announced.count(), 1);
    EXPECT_EQ(announced.last().at(0).toInt(), -7);
}

TEST_F(TextSliderTest, TextSlider_ReportsShowDefaultOrStoredValue)
{
    const uint32_t key = FakeMemAPI::keyOf(kElement, kParameter, kChannel);
    api.defaults.insert(key, 6);
    api.altDefaults.insert(key, -12);
    api.setValue(kElement, kParameter, kChannel, 4);
    bind();
    EXPECT_EQ(slider->value(), 4);
    // Operation 1 takes its value from api.defaults.
    slider->process(nullptr, 1, 0);
    EXPECT_EQ(slider->value(), 6);
    EXPECT_EQ(slider->valueText(), QStringLiteral("0.6"));
    // A reset to the default is the user's: it is written.
    EXPECT_EQ(stored(), 6);
    // The alternative default is not the text slider's: the stored value stays shown.
    slider->process(nullptr, 4, 0);
    EXPECT_EQ(slider->value(), 6);
    slider->process(nullptr, 9, 0);
    EXPECT_EQ(slider->value(), 6);
}

TEST_F(TextSliderTest, TextSlider_WithoutMemoryApiTheOwnValueIsAnnounced)
{
    QSignalSpy announced(slider, &CTextSlider::valueChanged);
    slider->setValue(13);
    ASSERT_EQ(announced.count(), 1);
    EXPECT_EQ(announced.last().at(0).toInt(), 13);
    EXPECT_TRUE(api.writes.isEmpty());
}

TEST_F(TextSliderTest, TextSlider_ForceUpdateShowsAChangeFromElsewhere)
{
    bind();
    slider->ensurePolished();
    // Polishing shows the value bind read, 0, as 0.0.
    EXPECT_EQ(slider->valueText(), QStringLiteral("0.0"));
    api.setValue(kElement, kParameter, kChannel, 12);
    // forceUpdate rereads the store and refreshes the text without writing.
    slider->forceUpdate();
    EXPECT_EQ(slider->value(), 12);
    EXPECT_EQ(slider->valueText(), QStringLiteral("1.2"));
    EXPECT_TRUE(api.writes.isEmpty());
}

// ---- Typed entry ---------------------------------------------------------------------------------

TEST_F(TextSliderTest, TextSlider_DoubleClickOpensTheEntryOnlyWhenEditable)
{
    showActive();
    bind();
    // Not editable: a double click opens no entry.
    QTest::mouseDClick(slider, Qt::LeftButton, Qt::NoModifier, QPoint(20, 10));
    EXPECT_EQ(slider->numEdit(), nullptr);
    slider->setEditable(true);
    api.setValue(kElement, kParameter, kChannel, 15);
    slider->forceUpdate();
    QTest::mouseDClick(slider, Qt::LeftButton, Qt::NoModifier, QPoint(20, 10));
    ASSERT_NE(slider->numEdit(), nullptr);
    EXPECT_TRUE(slider->numEdit()->isVisible());
    // The entry starts from the value's text, 15 / 10 with the default format; an edit format of
    // %.3f gives 1.500 instead.
    EXPECT_EQ(slider->numEdit()->text(), QStringLiteral("1.5"));
    slider->numEdit()->hide();
    slider->setEditFormat(QStringLiteral("%.3f"));
    QTest::mouseDClick(slider, Qt::LeftButton, Qt::NoModifier, QPoint(20, 10));
    EXPECT_EQ(slider->numEdit()->text(), QStringLiteral("1.500"));

    QTest::keyClicks(slider->numEdit(), QStringLiteral("-2.25"));
    QTest::keyClick(slider->numEdit(), Qt::Key_Return);
    // -2.25 times 10 is -22.5, which becomes -23; Return then gives focus back to the slider.
    EXPECT_EQ(slider->value(), -23) << "half a step goes away from zero";
    EXPECT_TRUE(slider->hasFocus());
}

struct EntryCase {
    const char* name;
    const char* typed;
    int rangeDiv;
    bool useTableId;
    int expected;
    // Rate used when rangeDiv is 0; 4000 is read in thousands as 4.
    int frequency = 4000;
};

void PrintTo(const EntryCase& c, std::ostream* os)
{
    *os << c.name;
}

class TextSliderEntryTest : public TextSliderTest, public ::testing::WithParamInterface<EntryCase> {};

TEST_P(TextSliderEntryTest, TextSlider_TypedNumberBecomesTheValue)
{
    const EntryCase& c = GetParam();
    api.frequency = c.frequency;
    // The fake table maps table 3 to the typed number's integer part minus 10; any other table
    // gives -99.
    api.floatParam = [](int tableId, float number) { return tableId == 3 ? int(number) - 10 : -99; };
    api.setRange(kElement, kParameter, kChannel, -1000, 1000);
    slider->setRangeDiv(c.rangeDiv);
    slider->setUseTableId(c.useTableId);
    slider->setTableId(3);
    slider->setEditable(true);
    slider->setUndoEnable(true);
    bind();
    QTest::mouseDClick(slider, Qt::LeftButton, Qt::NoModifier, QPoint(20, 10));
    ASSERT_NE(slider->numEdit(), nullptr);
    slider->numEdit()->proposeText(QString::fromLatin1(c.typed));
    EXPECT_EQ(slider->value(), c.expected);
    // stored() shows the write reached the API, with its low bit dropped by EvenMemAPI.
    EXPECT_EQ(stored(), c.expected & ~1);
    // undoEnable is set, yet no undo point is recorded.
    EXPECT_TRUE(api.undoPoints.isEmpty());
}

// Worked cases: 1.5 times 10 is 15, and -1.57 becomes -15.7, nearest step -16. 0.125 times 100 is
// 12.5, which goes away from zero to 13. Divisor 0 with rate 4000 multiplies by 4, so 2.5 gives
// 10, and through table 3, 42 becomes 32. 1e12 stops at 1000. Text that is no number proposes
// nothing, leaving the bound 0.
INSTANTIATE_TEST_SUITE_P(
    Entries, TextSliderEntryTest,
    ::testing::Values(EntryCase{"TimesTheDivisor", "1.5", 10, false, 15},
                      // A typed number lands on the nearest step, whatever binary fraction it makes.
                      EntryCase{"NegativeRoundsToTheNearestStep", "-1.57", 10, false, -16},
                      EntryCase{"NegativeBelowHalfAStep", "-1.54", 10, false, -15},
                      EntryCase{"HundredthsKeepTheirStep", "2.30", 100, false, 230},
                      EntryCase{"SmallHundredthsKeepTheirStep", "0.29", 100, false, 29},
                      EntryCase{"MoreHundredthsKeepTheirStep", "0.53", 100, false, 53},
                      EntryCase{"NegativeHundredthsKeepTheirStep", "-2.30", 100, false, -230},
                      EntryCase{"NegativeSmallHundredths", "-0.29", 100, false, -29},
                      EntryCase{"HalfAStepGoesAwayFromZero", "0.125", 100, false, 13},
                      EntryCase{"NegativeHalfAStepGoesAwayFromZero", "-0.125", 100, false, -13},
                      EntryCase{"LessThanHalfAStepIsZero", "-0.004", 100, false, 0},
                      EntryCase{"TheTopEnd", "10.00", 100, false, 1000},
                      EntryCase{"TheBottomEnd", "-10.00", 100, false, -1000},
                      EntryCase{"JustPastTheTopRoundsToIt", "10.004", 100, false, 1000},
                      EntryCase{"PastTheTopStopsThere", "10.01", 100, false, 1000},
                      EntryCase{"PastTheBottomStopsThere", "-10.01", 100, false, -1000},
                      EntryCase{"DivisorZeroUsesTheRateInThousands", "2.5", 0, false, 10},
                      // 44.1 in single precision is a shade below it.
                      EntryCase{"RateInSinglePrecisionKeepsItsStep", "10", 0, false, 441, 44100},
                      EntryCase{"ThroughTheTable", "42", 10, true, 32},
                      EntryCase{"BeyondTheRangeStopsAtItsEnd", "1e12", 10, false, 1000},
                      EntryCase{"FarBelowTheRangeStopsAtItsEnd", "-1e12", 10, false, -1000},
                      EntryCase{"NoNumberProposesNothing", "twelve", 10, false, 0},
                      EntryCase{"NotANumberProposesNothing", "nan", 10, false, 0}),
    [](const ::testing::TestParamInfo<EntryCase>& info) { return std::string(info.param.name); });

TEST_F(TextSliderTest, TextSlider_TypedNumberWithoutMemoryApiIsIgnored)
{
    slider->setValue(5);
    // Unbound, acceptNum changes nothing and writes nothing.
    slider->acceptNum(3.0);
    EXPECT_EQ(slider->value(), 5);
    EXPECT_TRUE(api.writes.isEmpty());
}

} // namespace
