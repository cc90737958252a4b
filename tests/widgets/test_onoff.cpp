/*
 * Tests COnOffButton, a two-state image button tied to one memory-API value. It covers how the
 * strip is cut into on, off, tracking and disabled images, which stored values show as on, what
 * clicks, keys and value operations write, and the focused, disabled, swapped and blinking looks.
 * OnOffTest registers one named address in a FakeMemAPI with range 0..127 and gives the button a
 * 2x4 strip. bind() polishes and then binds the window's widgets on channel 5. The api's writes,
 * stored values and read count show what the button did.
 */
#include "BindWidgets.h"
#include "ButtonClicks.h"
#include "EditorWindowStub.h"
#include "FakeMemAPI.h"
#include "SyntheticStrips.h"

#include <COnOffButton.h>
#include <CSimpleNotifier.h>
#include <TCacheServer.h>
#include <WidgetUtilities.h>

#include <gtest/gtest.h>

#include <QMetaEnum>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>
#include <QTimer>

#include <ostream>
#include <thread>

namespace {

// Element, parameter and channel make the one address kAddress names.
constexpr int kElement = 0x40;
constexpr int kParameter = 1;
constexpr int kChannel = 5;
const QString kAddress = QStringLiteral("FEkEditorSwitches/kPartMute");
// A polished button with a strip takes the size of one cell.
const QSize kCell(20, 16);

using SyntheticStrips::cellColour;
using SyntheticStrips::solidStrip;

// Synthetic cells are solid, so the centre colour tells which cell an image came from.
QColor centreOf(const QPixmap& picture)
{
    return picture.toImage().pixelColor(picture.width() / 2, picture.height() / 2);
}

QColor centreOf(const QImage& picture)
{
    return picture.pixelColor(picture.width() / 2, picture.height() / 2);
}

using ButtonClicks::click;
using ButtonClicks::sendMouse;

// What the button paints over its face now.
QImage painted(COnOffButton& button)
{
    // A transparent ARGB image shows exactly what repaintScreenPrimitive draws, with no window on
    // screen.
    QImage image(button.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    button.repaintScreenPrimitive(painter);
    return image;
}

// A mute button of part 5 in an editor window on the double, with a strip of 2 categories by
// 4 rows of 20x16 cells.
class OnOffTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        IMemAPI::TSingleAddress address;
        address.element = kElement;
        address.parameter = kParameter;
        address.channel = kChannel;
        api.addresses.insert(kAddress, address);
        // The 0..127 range lets values above 1, such as a clip value's 2, be stored.
        api.setRange(kElement, kParameter, kChannel, 0, 127);
        window.resize(200, 100);
        button = new COnOffButton(&window, "mute");
        button->move(10, 10);
        button->setNamedAddress(kAddress);
        button->setCombinedImage(solidStrip(2, 4, kCell));
        button->setnSubImages(4);
        button->setnImageCategories(2);
    }

    void bind()
    {
        // Polishing cuts the strip, so the images exist when binding shows the stored value.
        button->ensurePolished();
        bindWidgets(api, &window, kChannel);
    }
    void setStored(int value) { api.setValue(kElement, kParameter, kChannel, value); }
    int stored() const { return api.storedValue(kElement, kParameter, kChannel); }
    QTimer* clickTimer() const { return button->findChild<QTimer*>(QStringLiteral("clickDelay")); }

    FakeMemAPI api;
    EditorWindowStub window;
    COnOffButton* button = nullptr;
};

// ---- The strip -----------------------------------------------------------------------------------

TEST_F(OnOffTest, OnOff_StripIsCutAtPolishReloadAndCategoryOnly)
{
    // Before polish nothing is cut and the button keeps its first size.
    EXPECT_TRUE(button->onImage().isNull());
    const QSize before = button->size();
    button->ensurePolished();
    EXPECT_EQ(button->size(), kCell);
    EXPECT_NE(button->size(), before);
    EXPECT_EQ(centreOf(button->onImage()), cellColour(0, 0));
    EXPECT_EQ(centreOf(button->offImage()), cellColour(0, 1));
    EXPECT_EQ(centreOf(button->trackingImage()), cellColour(0, 2));
    // Four rows: the last is the disabled image even without hasDisableImage.
    EXPECT_EQ(centreOf(button->disabledImage()), cellColour(0, 3));
    // Two categories keep the strip for the next cut.
    EXPECT_FALSE(button->combinedImage().isNull());

    // A new strip is not cut until asked.
    const qint64 cut = button->onImage().cacheKey();
    // A strip with other cells changes neither the cut images nor the size until a recut.
    button->setCombinedImage(solidStrip(2, 4, QSize(10, 8)));
    EXPECT_EQ(button->onImage().cacheKey(), cut);
    EXPECT_EQ(button->size(), kCell);
    button->setCombinedImage(solidStrip(2, 4, kCell));
    // Choosing category 1 recuts the kept strip from its second column.
    button->setCurrentImage(1);
    EXPECT_EQ(button->currentImage(), 1);
    EXPECT_EQ(centreOf(button->onImage()), cellColour(1, 0));
    EXPECT_EQ(centreOf(button->offImage()), cellColour(1, 1));
    // The erase pixmap follows the off image while the button is off.
    EXPECT_EQ(centreOf(button->erasePixmap()), cellColour(1, 1));

    button->setnImageCategories(1);
    button->setCombinedImage(solidStrip(1, 4, kCell));
    button->reloadImage();
    EXPECT_TRUE(button->combinedImage().isNull()); // one category: released after cutting
}

TEST_F(OnOffTest, OnOff_OwnPixmapCentresTheCell)
{
    QPixmap own(30, 20);
    own.fill(Qt::white);
    button->setPixmap(own);
    button->ensurePolished();
    // An own pixmap larger than the cell sets the button's size.
    EXPECT_EQ(button->size(), QSize(30, 20));
    const QImage on = button->onImage().toImage();
    EXPECT_EQ(on.pixelColor(0, 0), QColor(Qt::white));
    EXPECT_EQ(on.pixelColor(5, 2), cellColour(0, 0)); // cell at ((30-20)/2, (20-16)/2)
}

// What a strip of a given row count yields for tracking and disabled. For example, 2 rows have no
// tracking row, so tracking copies the on image, or the off image when swapped.
struct RowsCase {
    int rows;
    bool hasDisableImage;
    bool swapped;
    int trackingRow; // -1: a copy of the on image, -2: of the off image
    int disabledRow; // -1: a copy of the on image
};

std::ostream& operator<<(std::ostream& out, const RowsCase& c)
{
    return out << c.rows << " rows, disable image " << c.hasDisableImage << ", swapped " << c.swapped;
}

class OnOffRowsTest : public OnOffTest, public ::testing::WithParamInterface<RowsCase> {};

TEST_P(OnOffRowsTest, OnOff_RowsAndTheDisabledRowRule)
{
    const RowsCase c = GetParam();
    button->setCombinedImage(solidStrip(1, c.rows, kCell));
    button->setnImageCategories(1);
    button->setnSubImages(c.rows);
    button->setHasDisableImage(c.hasDisableImage);
    button->setimagesSwapped(c.swapped);
    button->ensurePolished();
    // Negative rows map to the on or off cell, and others to that row of column 0.
    const QColor tracking = c.trackingRow == -1 ? cellColour(0, 0) : c.trackingRow == -2 ? cellColour(0, 1)
                                                                                           : cellColour(0, c.trackingRow);
    EXPECT_EQ(centreOf(button->trackingImage()), tracking);
    EXPECT_EQ(centreOf(button->disabledImage()), c.disabledRow < 0 ? cellColour(0, 0) : cellColour(0, c.disabledRow));
}

// With 3 rows the third is tracking, and disabled copies on unless hasDisableImage names row 2. 4
// rows always take row 3 as disabled. 5 rows need hasDisableImage for row 4.
INSTANTIATE_TEST_SUITE_P(Rows, OnOffRowsTest,
                         ::testing::Values(RowsCase{2, false, false, -1, -1}, RowsCase{2, false, true, -2, -1},
                                           RowsCase{3, false, false, 2, -1}, RowsCase{3, true, false, 2, 2},
                                           RowsCase{4, false, false, 2, 3}, RowsCase{5, false, false, 2, -1},
                                           RowsCase{5, true, false, 2, 4}));

TEST_F(OnOffTest, OnOff_BadStripsAndCategoriesChangeNothing)
{
    // Outside the categories.
    button->ensurePolished();
    // -1 and 2 lie outside categories 0..1, so both are ignored and category 0 remains.
    button->setCurrentImage(-1);
    button->setCurrentImage(2);
    EXPECT_EQ(button->currentImage(), 0);
    EXPECT_EQ(centreOf(button->onImage()), cellColour(0, 0));

    struct Case {
        const char* what;
        QPixmap strip;
        int rows;
        int columns;
    };
    // Counts are kept in 8 bits, so 256 is stored as 0. Like 0 or an empty strip, that leaves
    // nothing to cut.
    const Case cases[] = {
        {"empty strip", QPixmap(), 4, 1},
        {"256 rows keep 0", solidStrip(1, 4, kCell), 256, 1},
        {"no rows", solidStrip(1, 4, kCell), 0, 1},
        {"no categories", solidStrip(1, 4, kCell), 4, 0},
        {"256 categories keep 0", solidStrip(1, 4, kCell), 4, 256},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        COnOffButton fresh(&window, "fresh");
        fresh.resize(33, 22);
        fresh.setCombinedImage(c.strip);
        fresh.setnSubImages(c.rows);
        fresh.setnImageCategories(c.columns);
        // The counts read back as the low byte, c & 0xFF, so 256 becomes 0.
        EXPECT_EQ(fresh.nSubImages(), c.rows & 0xFF);
        EXPECT_EQ(fresh.nImageCategories(), c.columns & 0xFF);
        fresh.ensurePolished();
        fresh.setCurrentImage(0);
        EXPECT_TRUE(fresh.onImage().isNull());
        EXPECT_TRUE(fresh.offImage().isNull());
        // With nothing cut the button keeps the size it was given.
        EXPECT_EQ(fresh.size(), QSize(33, 22));
    }
}

// ---- Values --------------------------------------------------------------------------------------

struct ValueCase {
    int clip;
    bool inverted;
    int stored;
    bool shownOn;
};

std::ostream& operator<<(std::ostream& out, const ValueCase& c)
{
    return out << "clip " << c.clip << (c.inverted ? " inverted" : "") << ", stored " << c.stored;
}

class OnOffValueTest : public OnOffTest, public ::testing::WithParamInterface<ValueCase> {};

TEST_P(OnOffValueTest, OnOff_ShowsOnForTheOnValue)
{
    const ValueCase c = GetParam();
    button->setBoolClipValue(c.clip);
    button->setInvertedLogic(c.inverted);
    setStored(c.stored);
    bind();
    EXPECT_EQ(button->isChecked(), c.shownOn);
    EXPECT_TRUE(api.writes.isEmpty()); // shown, not written back
}

// The on value is 1 for clip 0 and clip minus one otherwise: clip 3 shows on only for 2, and clip
// 1 only for 0. Inverted clip 0 shows on for 0.
INSTANTIATE_TEST_SUITE_P(Values, OnOffValueTest,
                         ::testing::Values(ValueCase{0, false, 1, true}, ValueCase{0, false, 0, false},
                                           ValueCase{0, false, 2, false}, ValueCase{3, false, 2, true},
                                           ValueCase{3, false, 1, false}, ValueCase{3, false, 3, false},
                                           ValueCase{1, false, 0, true}, ValueCase{1, false, 1, false},
                                           ValueCase{0, true, 0, true}, ValueCase{0, true, 1, false}));

TEST_F(OnOffTest, OnOff_ClicksWriteTheOnValueAndZero)
{
    bind();
    ASSERT_FALSE(button->isChecked());
    click(button);
    EXPECT_TRUE(button->isChecked());
    // One click writes one value, 1, with all dirty flags and post-notify.
    ASSERT_EQ(api.writes.size(), 1);
    EXPECT_EQ(api.writes.last().value, 1);
    EXPECT_EQ(api.writes.last().flags, api.MAPI_dirtyAllFlags(nullptr));
    EXPECT_EQ(api.writes.last().action, IMemAPI::kPostNotify);
    click(button);
    EXPECT_FALSE(button->isChecked());
    EXPECT_EQ(api.writes.last().value, 0);
}

TEST_F(OnOffTest, OnOff_InvertedSwitchedOffWritesOne)
{
    button->setInvertedLogic(true);
    bind();
    // Inverted, a stored 0 shows as on, so switching off writes 1.
    ASSERT_TRUE(button->isChecked());
    click(button);
    EXPECT_FALSE(button->isChecked());
    ASSERT_EQ(api.writes.size(), 1);
    EXPECT_EQ(stored(), 1);
}

TEST_F(OnOffTest, OnOff_ClipValueWithoutOffStateCannotBeClickedOff)
{
    button->setBoolClipValue(3);
    bind();
    // With clip 3 the on value is 2, and that is what the click writes.
    click(button);
    EXPECT_TRUE(button->isChecked());
    EXPECT_EQ(stored(), 2);
    // On: the hit test misses, nothing changes.
    click(button);
    EXPECT_TRUE(button->isChecked());
    EXPECT_EQ(api.writes.size(), 1);
    // Switched off otherwise (a key or a program), nothing is written either.
    button->setChecked(false);
    EXPECT_EQ(api.writes.size(), 1);

    // With an off state it can.
    button->setHasOffState(true);
    button->setChecked(true);
    click(button);
    EXPECT_FALSE(button->isChecked());
    EXPECT_EQ(stored(), 0);
}

TEST_F(OnOffTest, OnOff_OperationsOnTheValue)
{
    bind();
    // -1: the state from the given value, no memory-API read.
    button->setInvertedLogic(false);
    const int reads = api.reads;
    api.writes.clear();
    setStored(0);
    button->setNonBoolValue(1);
    EXPECT_TRUE(button->isChecked());
    EXPECT_EQ(api.reads, reads);
    // ... and, not silenced, the change is written like a user's.
    EXPECT_EQ(stored(), 1);

    // 4 changes nothing.
    setStored(0);
    api.writes.clear();
    button->process(nullptr, 4, 0);
    EXPECT_TRUE(button->isChecked());
    EXPECT_TRUE(api.writes.isEmpty());

    // 0 shows the stored value silently.
    button->process(nullptr, 0, 0);
    EXPECT_FALSE(button->isChecked());
    EXPECT_TRUE(api.writes.isEmpty());

    // 1 shows the default and writes it.
    api.defaults.insert(FakeMemAPI::keyOf(kElement, kParameter, kChannel), 1);
    button->process(nullptr, 1, 0);
    EXPECT_TRUE(button->isChecked());
    EXPECT_EQ(stored(), 1);
}

TEST_F(OnOffTest, OnOff_UnboundDoesNothingButSetNonBoolValue)
{
    button->ensurePolished();
    setStored(1);
    // Unbound, process neither reads nor shows the stored 1.
    button->process(nullptr, 0, 1);
    EXPECT_FALSE(button->isChecked());
    // A click still toggles the state, but nothing is written without a memory API.
    click(button);
    EXPECT_TRUE(button->isChecked());
    EXPECT_TRUE(api.writes.isEmpty());
    button->setNonBoolValue(0);
    EXPECT_FALSE(button->isChecked());
    EXPECT_EQ(api.reads, 0);
}

TEST_F(OnOffTest, OnOff_ChangeOffTheGuiThreadIsPostedBack)
{
    bind();
    setStored(1);
    // Called from another thread, process leaves the widget unchanged there. The change arrives
    // through the GUI thread's event loop, which qWaitFor runs.
    std::thread([this] { button->process(nullptr, 0, 1); }).join();
    EXPECT_FALSE(button->isChecked());
    ASSERT_TRUE(QTest::qWaitFor([&] { return button->isChecked(); }));
    EXPECT_TRUE(api.writes.isEmpty());
}

// ---- Mouse, keys and the pressed look ------------------------------------------------------------

TEST_F(OnOffTest, OnOff_ReleaseTriggerKeepsThePressedLookForTheDelay)
{
    bind();
    sendMouse(button, QEvent::MouseButtonPress, Qt::LeftButton);
    EXPECT_TRUE(button->isPressed());
    EXPECT_FALSE(button->isChecked());
    // While pressed, the face is the tracking image.
    EXPECT_EQ(button->staticPixmap().cacheKey(), button->trackingImage().cacheKey());
    sendMouse(button, QEvent::MouseButtonRelease, Qt::LeftButton);
    EXPECT_TRUE(button->isChecked());
    // The pressed look outlasts the release until a single-shot 100 ms timer ends it.
    EXPECT_TRUE(button->isPressed());
    QTimer* timer = clickTimer();
    ASSERT_TRUE(timer);
    EXPECT_TRUE(timer->isActive());
    EXPECT_TRUE(timer->isSingleShot());
    EXPECT_EQ(timer->interval(), 100);
    // Stopping the timer and invoking its slot ends the delay without waiting.
    timer->stop();
    QMetaObject::invokeMethod(button, "clickDelayDone");
    EXPECT_FALSE(button->isPressed());
    EXPECT_EQ(button->staticPixmap().cacheKey(), button->onImage().cacheKey());
    // Once the delay ends, the face and the erase pixmap show the on cell.
    EXPECT_EQ(centreOf(button->erasePixmap()), cellColour(0, 0));
}

TEST_F(OnOffTest, OnOff_PushTriggerSwitchesOnThePress)
{
    button->setOnStateTrigger(COnOffButton::buttonPush);
    bind();
    sendMouse(button, QEvent::MouseButtonPress, Qt::LeftButton);
    EXPECT_TRUE(button->isChecked());
    EXPECT_FALSE(button->isPressed()); // no pressed look
    EXPECT_EQ(stored(), 1);
    // The release after a push-on writes nothing more.
    sendMouse(button, QEvent::MouseButtonRelease, Qt::LeftButton);
    EXPECT_TRUE(button->isChecked());
    EXPECT_EQ(api.writes.size(), 1);
    // Off by the ordinary release trigger.
    click(button);
    EXPECT_FALSE(button->isChecked());
    EXPECT_EQ(stored(), 0);
}

TEST_F(OnOffTest, OnOff_WithoutTrackingImageThePressedFlagClearsAtRelease)
{
    button->ensurePolished();
    button->setCombinedImage(QPixmap());
    // A button with no strip has no tracking image, and the release clears its pressed flag at
    // once.
    COnOffButton bare(&window, "bare");
    bare.ensurePolished();
    sendMouse(&bare, QEvent::MouseButtonPress, Qt::LeftButton);
    EXPECT_TRUE(bare.isPressed());
    sendMouse(&bare, QEvent::MouseButtonRelease, Qt::LeftButton);
    EXPECT_FALSE(bare.isPressed());
    EXPECT_TRUE(bare.isChecked());
}

TEST_F(OnOffTest, OnOff_DisabledUIAndOtherButtonsAreDropped)
{
    bind();
    // Right-button press and release neither toggle nor show the pressed look.
    sendMouse(button, QEvent::MouseButtonPress, Qt::RightButton);
    sendMouse(button, QEvent::MouseButtonRelease, Qt::RightButton);
    EXPECT_FALSE(button->isChecked());
    EXPECT_FALSE(button->isPressed());

    // With the UI disabled, a left click is dropped as well.
    button->setDisabledUI(true);
    click(button);
    EXPECT_FALSE(button->isChecked());
    EXPECT_FALSE(button->isPressed());
    EXPECT_TRUE(api.writes.isEmpty());
}

TEST_F(OnOffTest, OnOff_ArrowKeysToggleOnlyWithAFocusColour)
{
    bind();
    // Without a focus colour, the arrow keys do not toggle.
    for (const int key : {Qt::Key_Left, Qt::Key_Right})
        QTest::keyClick(button, Qt::Key(key));
    EXPECT_FALSE(button->isChecked());
    EXPECT_EQ(button->focusPolicy(), Qt::StrongFocus); // a push button's own

    button->setFocusColor(QColor(255, 170, 0));
    EXPECT_EQ(button->focusPolicy(), Qt::StrongFocus);
    // With a focus colour, each arrow toggles and writes in turn: Left on, Up off, Right on, Down
    // off.
    const Qt::Key keys[] = {Qt::Key_Left, Qt::Key_Up, Qt::Key_Right, Qt::Key_Down};
    bool on = false;
    for (const Qt::Key key : keys) {
        QTest::keyClick(button, key);
        on = !on;
        EXPECT_EQ(button->isChecked(), on) << key;
        EXPECT_EQ(stored(), on ? 1 : 0);
    }
}

// ---- Looks ---------------------------------------------------------------------------------------

TEST_F(OnOffTest, OnOff_FocusHiliteAndGreyRendering)
{
    const QColor orange(255, 170, 0);
    button->setFocusColor(orange);
    setStored(1);
    bind();
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    button->setFocus();
    ASSERT_TRUE(button->hasFocus());
    // Focused, the face is the focus hilite of the on image in the focus colour.
    EXPECT_EQ(centreOf(painted(*button)), centreOf(NS_Utilities::applyFocusHilite(orange, button->onImage())));
    EXPECT_NE(centreOf(painted(*button)), cellColour(0, 0));
    button->clearFocus();
    EXPECT_EQ(centreOf(painted(*button)), cellColour(0, 0));

    // Disabled without a disable image: the grey rendering of the state image, not the cut row.
    button->setEnabled(false);
    EXPECT_EQ(centreOf(painted(*button)), centreOf(NS_Utilities::applyGreyTransformation(button->onImage())));
    EXPECT_EQ(centreOf(button->erasePixmap()), centreOf(painted(*button)));
    // With one: the disabled row.
    button->setHasDisableImage(true);
    // Calling the slot rebuilds the erase pixmap under the new disable-image setting.
    button->updateErasePixmapSlot();
    EXPECT_EQ(centreOf(painted(*button)), cellColour(0, 3));
    EXPECT_EQ(centreOf(button->erasePixmap()), cellColour(0, 3));
}

TEST_F(OnOffTest, OnOff_SwappedImagesShowTheOtherRow)
{
    button->setimagesSwapped(true);
    setStored(1);
    bind();
    EXPECT_TRUE(button->isChecked());
    // Swapped, the on state shows row 1 and the off state row 0.
    EXPECT_EQ(centreOf(button->staticPixmap()), cellColour(0, 1));
    button->setNonBoolValue(0);
    EXPECT_EQ(centreOf(button->staticPixmap()), cellColour(0, 0));
}

class BlinkingButton : public COnOffButton {
public:
    using COnOffButton::COnOffButton;
    // A true blinkingMode makes the face follow the memory API's blink phase instead of the
    // checked state.
    bool blinkingMode() override { return true; }
};

TEST_F(OnOffTest, OnOff_BlinkingFollowsTheBlinkPhase)
{
    auto* blinking = new BlinkingButton(&window, "blink");
    blinking->setCombinedImage(solidStrip(1, 3, kCell));
    blinking->setnSubImages(3);
    blinking->ensurePolished();
    // No memory API: the phase counts as off.
    api.blinkPhase = true;
    EXPECT_EQ(centreOf(blinking->staticPixmap()), cellColour(0, 1));
    bindWidgets(api, &window, kChannel);
    // Bound and in the on phase, the face shows row 0.
    EXPECT_EQ(centreOf(blinking->staticPixmap()), cellColour(0, 0));
    api.blinkPhase = false;
    EXPECT_EQ(centreOf(blinking->staticPixmap()), cellColour(0, 1));
    blinking->setimagesSwapped(true);
    EXPECT_EQ(centreOf(blinking->staticPixmap()), cellColour(0, 0));
    // Pressed: the blink gives way to the pressed look.
    blinking->setClicked(true);
    EXPECT_EQ(centreOf(blinking->staticPixmap()), cellColour(0, 2));
}

// ---- The selection notifier ----------------------------------------------------------------------

TEST_F(OnOffTest, OnOff_SelectionNotifierIsSourceAndTarget)
{
    button->setNamedAddress(QString()); // the button itself stays unbound
    auto* notifier = new CSimpleNotifier(&window, "selection");
    // The notifier takes kAddress on channel 5 and feeds the button's setNonBoolValue, and the
    // test requires Create to return 0.
    ASSERT_EQ(CSimpleNotifier::Create(api, button, kAddress, kChannel, SLOT(setNonBoolValue(int)), notifier, nullptr),
              0);
    button->setSelectionObject(notifier);
    bind();
    // Binding hands the button the memory API, but with no address of its own memAPIReady stays
    // false.
    ASSERT_EQ(button->m_pMemAPI, &api);
    ASSERT_FALSE(button->memAPIReady());

    setStored(1);
    // The value is read through the notifier, so a stored 1 shows on and nothing is written.
    button->process(nullptr, 0, 0);
    EXPECT_TRUE(button->isChecked());
    EXPECT_TRUE(api.writes.isEmpty());

    // The click writes to the notifier's address.
    click(button);
    EXPECT_FALSE(button->isChecked());
    ASSERT_EQ(api.writes.size(), 1);
    EXPECT_EQ(api.writes.last().element, kElement);
    EXPECT_EQ(stored(), 0);

    // Gone: the button is inert again.
    delete notifier;
    setStored(1);
    button->process(nullptr, 0, 0);
    EXPECT_FALSE(button->isChecked());
}

TEST_F(OnOffTest, OnOff_SelectionNotifierWithoutMemAPILeavesDefaultAndPaste)
{
    auto* notifier = new CSimpleNotifier(&window, "selection");
    // The notifier uses a second FakeMemAPI with the same address, and the button gets no memory
    // API at all.
    FakeMemAPI other;
    other.addresses = api.addresses;
    ASSERT_EQ(CSimpleNotifier::Create(other, button, kAddress, kChannel, SLOT(setNonBoolValue(int)), notifier,
                                      nullptr),
              0);
    button->setSelectionObject(notifier);
    other.setValue(kElement, kParameter, kChannel, 1);
    // Operations 1 and 2 change nothing here, while operation 0 reads 1 through the notifier and
    // shows on.
    button->process(nullptr, 1, 0);
    button->process(nullptr, 2, 0);
    EXPECT_FALSE(button->isChecked());
    button->process(nullptr, 0, 0);
    EXPECT_TRUE(button->isChecked());
}

// ---- Shared images -------------------------------------------------------------------------------

class CachingWindow : public QWidget, public TCacheServer {
};

TEST(OnOffCache, OnOff_TwoButtonsShareOneRecordUnderACacheServer)
{
    CachingWindow window;
    QWidget panel(&window);
    auto* first = new COnOffButton(&panel, "solo");
    first->setCombinedImage(solidStrip(1, 3, kCell));
    first->setnSubImages(3);
    first->setBoolClipValue(3);
    // Two buttons named "solo" under one cache server share a record, and "mute" gets its own.
    auto* second = new COnOffButton(&panel, "solo");
    second->setCombinedImage(solidStrip(1, 2, QSize(8, 8)));
    second->setnSubImages(2);
    auto* other = new COnOffButton(&panel, "mute");
    other->setCombinedImage(solidStrip(1, 2, QSize(8, 8)));
    other->setnSubImages(2);
    window.ensurePolished();
    first->ensurePolished();
    second->ensurePolished();
    other->ensurePolished();

    EXPECT_TRUE(first->sharesPrivateData());
    EXPECT_TRUE(second->sharesPrivateData());
    EXPECT_EQ(first->privateData(), second->privateData());
    EXPECT_NE(first->privateData(), other->privateData());
    // Both solo buttons are counted on the shared record.
    EXPECT_EQ(first->cachedData()->useCount, 2);
    EXPECT_TRUE(first->cachedData()->cacheKey.isNull());
    // The second shows and behaves with the first's images and settings.
    EXPECT_EQ(second->onImage().cacheKey(), first->onImage().cacheKey());
    EXPECT_EQ(centreOf(second->trackingImage()), cellColour(0, 2));
    // The second's own 2 rows and clip 0 give way to the first's settings.
    EXPECT_EQ(second->boolClipValue(), 3);
    EXPECT_EQ(second->nSubImages(), 3);
}

TEST(OnOffCache, OnOff_SeveralCategoriesOrNoServerKeepTheirOwnRecord)
{
    CachingWindow window;
    auto* columns = new COnOffButton(&window, "solo");
    // More than one category keeps a button out of sharing, even under a server.
    columns->setnImageCategories(2);
    columns->ensurePolished();
    EXPECT_FALSE(columns->sharesPrivateData());
    EXPECT_TRUE(columns->cachedData()->cacheKey.isNull());

    QWidget plain;
    // With no cache server above it, the button keeps its own record.
    auto* alone = new COnOffButton(&plain, "solo");
    alone->ensurePolished();
    EXPECT_FALSE(alone->sharesPrivateData());
    EXPECT_TRUE(alone->cachedData()->cacheKey.isNull());
}

TEST(OnOffCache, CacheServer_NullRecordIsRefused)
{
    TCacheServer server;
    EXPECT_EQ(server.insert(QStringLiteral("x"), nullptr), nullptr);
}

TEST(OnOffMeta, OnOff_TriggerIsRegisteredAndSignalsAreDeclared)
{
    const QMetaEnum triggers = QMetaEnum::fromType<COnOffButton::TOnOffStateTrigger>();
    // Two triggers, buttonRelease 0 and buttonPush 1, and the property takes the enum as a
    // QVariant.
    EXPECT_EQ(triggers.keyCount(), 2);
    EXPECT_EQ(triggers.keyToValue("buttonRelease"), 0);
    EXPECT_EQ(triggers.keyToValue("buttonPush"), 1);
    COnOffButton button(nullptr, "meta");
    EXPECT_TRUE(button.setProperty("onStateTrigger", QVariant::fromValue(COnOffButton::buttonPush)));
    EXPECT_EQ(button.onStateTrigger(), COnOffButton::buttonPush);
    const QMetaObject* meta = button.metaObject();
    EXPECT_GE(meta->indexOfSignal("stateChanged(int)"), 0);
    EXPECT_GE(meta->indexOfSignal("valueChanged(int)"), 0);
    EXPECT_GE(meta->indexOfSlot("setimagesSwapped(bool)"), 0);
    EXPECT_GE(meta->indexOfProperty("pixmap"), 0);
    EXPECT_TRUE(button.isCheckable());
    EXPECT_EQ(button.numDefaultKind(), 0);

    QList<int> states;
    QObject::connect(&button, &COnOffButton::stateChanged, [&](int s) { states << s; });
    button.setChecked(true);
    button.setChecked(false);
    // stateChanged carries Qt::CheckState values, 2 for checked and 0 for unchecked.
    EXPECT_EQ(states, (QList<int>{2, 0}));
}

TEST_F(OnOffTest, OnOff_WithoutTheAutomaticObserverNothingIsWritten)
{
    bind();
    // Without the observer a click still toggles, but nothing reaches the memory API.
    button->disconnectAutomaticObserver();
    click(button);
    EXPECT_TRUE(button->isChecked());
    EXPECT_TRUE(api.writes.isEmpty());
}

} // namespace

namespace {

TEST(OnOffUnbound, OnOff_UnboundFaceFollowsTheState)
{
    QWidget window;
    auto* button = new COnOffButton(&window, "loose");
    button->setCombinedImage(solidStrip(1, 2, kCell));
    button->setnSubImages(2);
    button->ensurePolished();
    // Unbound and unchecked, the erase pixmap is the off row, and checking switches it to the on
    // row.
    EXPECT_EQ(centreOf(button->erasePixmap()), cellColour(0, 1));
    button->setChecked(true);
    EXPECT_EQ(centreOf(button->erasePixmap()), cellColour(0, 0));
    // Every later repaint too, not only the first.
    button->grab();
    EXPECT_EQ(centreOf(button->grab().toImage()), cellColour(0, 0));
}

} // namespace
