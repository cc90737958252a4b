/*
 * Tests CDial against a FakeMemAPI inside an EditorWindowStub. They cover binding to a named
 * address, reports from the memory API (also from worker threads), write-back of user changes, and
 * announcements as value, text or picture. They also cover the strip row chosen for a value,
 * drawing from synthetic strips, and input by drag, wheel and keys. DialTest fills the fake's
 * address table, range and stored value before creating the dial, so each test binds explicitly
 * through bind(). The parameterised suites derive from it. CDial::setVerticalMode is process-wide,
 * so it is reset both before and after every test.
 */
#include "BindWidgets.h"
#include "EditorWindowStub.h"
#include "FakeMemAPI.h"
#include "SyntheticStrips.h"

#include <CDial.h>
#include <CDialTip.h>
#include <TCacheServer.h>
#include <TParamInfo.h>

#include <gtest/gtest.h>

#include <QBuffer>
#include <QKeySequence>
#include <QDataStream>
#include <QPainter>
#include <QPixmapCache>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <memory>
#include <ostream>
#include <thread>

namespace {

// The element, parameter and channel that kAddress resolves to in the fake; every expectation on
// registrations, writes and stored values uses them.
constexpr int kElement = 0x37;
constexpr int kParameter = 13;
constexpr int kChannel = 5;
const QString kAddress = QStringLiteral("FEkMixPart/kPartVolume");

// The address the fake returns for kAddress; a test that needs another first channel copies it and
// inserts the changed copy under the same name.
IMemAPI::TSingleAddress volumeAddress()
{
    IMemAPI::TSingleAddress address;
    address.element = kElement;
    address.channel = kChannel;
    address.parameter = kParameter;
    return address;
}

// A dial in an editor window, bound to the part volume of part 5 on the double (range 0..127,
// stored 100).
class DialTest : public ::testing::Test {
protected:
    // The fake's range 0..127 and stored 100 are set before the dial exists, and the dial only
    // gets its name here, so nothing reaches the fake until a test calls bind().
    void SetUp() override
    {
        CDial::setVerticalMode(false);
        api.addresses.insert(kAddress, volumeAddress());
        api.setRange(kElement, kParameter, kChannel, 0, 127);
        api.setValue(kElement, kParameter, kChannel, 100);
        window.resize(200, 200);
        dial = new CDial(&window, "volume");
        dial->setGeometry(50, 50, 36, 36);
        dial->setNamedAddress(kAddress);
    }
    void TearDown() override { CDial::setVerticalMode(false); }

    // Binds every widget of the window on channel kChannel, so the dial resolves kAddress and
    // registers with the fake.
    void bind() { bindWidgets(api, &window, kChannel); }
    int stored() const { return api.storedValue(kElement, kParameter, kChannel); }
    // Runs the events posted so far.
    static void flushEvents() { QCoreApplication::sendPostedEvents(); }

    // The pixel drawn at the centre of the dial's face.
    QRgb drawnPixel()
    {
        // The image starts fully transparent, so a pixel still qRgba(0, 0, 0, 0) afterwards means
        // the dial drew nothing there.
        QImage image(dial->size(), QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        dial->repaintScreenPrimitive(painter);
        painter.end();
        // The face's centre: (10, 10) for a 20 by 20 dial, which lies inside any cell of the
        // synthetic strips.
        return image.pixel(image.width() / 2, image.height() / 2);
    }

    FakeMemAPI api;
    EditorWindowStub window;
    CDial* dial = nullptr;
};

// Sent synchronously, so the dial has handled the event when the call returns; the global position
// comes from mapToGlobal.
void sendMouse(QWidget* w, QEvent::Type type, const QPoint& local, Qt::MouseButton button, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QMouseEvent event(type, QPointF(local), QPointF(w->mapToGlobal(local)), button, buttons, modifiers);
    QCoreApplication::sendEvent(w, &event);
}

// The delta goes in as the vertical angle delta: 120 is one wheel notch.
void sendWheel(QWidget* w, const QPoint& local, int delta)
{
    QWheelEvent event(QPointF(local), QPointF(w->mapToGlobal(local)), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(w, &event);
}

// ---- Binding -------------------------------------------------------------------------------------

TEST_F(DialTest, Dial_BindingRegistersTheObserverKeyAndPullsSilenced)
{
    bind();
    ASSERT_FALSE(api.registrations.isEmpty());
    EXPECT_EQ(api.registrations.last().proxy, static_cast<TMemProxyBasic*>(dial));
    // The key packs element, parameter and channel: 0x37 << 22 | 13 << 11 | 5 gives 0x0DC06805.
    EXPECT_EQ(api.registrations.last().key, (uint32_t(kElement) << 22) | (uint32_t(kParameter) << 11) | kChannel);
    EXPECT_EQ(dial->value(), 100);
    EXPECT_EQ(dial->minValue(), 0);
    EXPECT_EQ(dial->maxValue(), 127);
    // Binding pulls the stored value into the dial without writing it back.
    EXPECT_TRUE(api.writes.isEmpty());

    // Binding again keeps one registration for the dial.
    bind();
    // A second bind leaves the dial as the observer of the same key.
    EXPECT_EQ(api.MAPI_findObserver(api.registrations.last().key, nullptr), static_cast<TMemProxyBasic*>(dial));
    EXPECT_TRUE(api.writes.isEmpty());
}

TEST_F(DialTest, Dial_UnboundOrMisspeltDoesNothing)
{
    QSignalSpy announced(dial, &CDial::memoryAPIValueChange);
    // A report before binding leaves the dial at the value a fresh dial starts with, the same one
    // minValue reports in Dial_FreshDialHasTheUnsetRangeAndRowZero.
    dial->process(nullptr, 0, 1);
    EXPECT_EQ(dial->value(), int32_t(0xDEADBEAFu));

    // The fake has no entry for this name: binding registers nothing and reads nothing, and later
    // changes neither write nor announce.
    dial->setNamedAddress(QStringLiteral("FEkMixPart/kPartVolum"));
    bind();
    EXPECT_TRUE(api.registrations.isEmpty());
    EXPECT_EQ(api.reads.load(), 0);
    dial->setValue(dial->value() + 5);
    dial->acceptNum(3);
    EXPECT_TRUE(api.writes.isEmpty());
    EXPECT_EQ(announced.count(), 0);
}

TEST_F(DialTest, Dial_DisconnectUnregistersAndClearsTheFlag)
{
    bind();
    dial->disconnectMemAPI();
    // Disconnecting clears the flag and removes the dial as the observer of its key.
    EXPECT_EQ(dial->m_connected, 0);
    EXPECT_EQ(api.MAPI_findObserver(api.registrations.last().key, nullptr), nullptr);
}

// ---- Change reports ------------------------------------------------------------------------------

struct OperationCase {
    // Label used as the test name by the instantiation's name generator.
    const char* name;
    // The operation code handed to process().
    int operation;
    // Whether process() gets the QDataStream as its data pointer or a null pointer.
    bool withStream;
    // Whether the fake accepts a paste from element 0x38 onto the dial's key.
    bool pasteAccepted;
    // Whether the fake holds an alternative default (20) next to the default (64).
    bool hasAltDefault;
    // The value the dial shows after the report.
    int shown;
    // Whether that value was written to the fake.
    bool writesBack;
};

class DialOperationTest : public DialTest, public ::testing::WithParamInterface<OperationCase> {};

TEST_P(DialOperationTest, Dial_ReportShowsTheValueOfItsOperation)
{
    const OperationCase& c = GetParam();
    // Every case has the default 64, so the default and fallback cases can tell it from the stored
    // 100.
    api.defaults.insert(FakeMemAPI::keyOf(kElement, kParameter, kChannel), 64);
    if (c.hasAltDefault)
        api.altDefaults.insert(FakeMemAPI::keyOf(kElement, kParameter, kChannel), 20);
    if (c.pasteAccepted)
        api.pasteAccepted.insert({FakeMemAPI::keyOf(kElement, kParameter, kChannel), 0x38});
    bind();
    api.writes.clear();

    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadWrite);
    QDataStream stream(&buffer);
    // For a paste, the stream holds the parameter info of another proxy (element 0x38, channel 2)
    // with value 33, rewound so the dial reads it from the start.
    if (c.operation == 2) {
        struct Copied : TMemProxy {
            void process(const uint8_t*, int, uint32_t) override {}
        } other;
        other.element = 0x38;
        other.parameter = kParameter;
        other.channel = 2;
        TParamInfoWriter(other, 33, &stream, -1);
        buffer.seek(0);
    }
    // The stream travels through the byte pointer; the dial reads or writes it according to the
    // operation.
    dial->process(c.withStream ? reinterpret_cast<const uint8_t*>(&stream) : nullptr, c.operation, 0);

    EXPECT_EQ(dial->value(), c.shown);
    if (c.writesBack) {
        ASSERT_EQ(api.writes.size(), 1);
        EXPECT_EQ(api.writes.first().value, c.shown);
        EXPECT_EQ(stored(), c.shown);
    } else {
        EXPECT_TRUE(api.writes.isEmpty());
        EXPECT_EQ(stored(), 100);
    }
    // A copy writes the dial's own address and current value 100 into the stream, so it is rewound
    // and read back.
    if (c.operation == 3) {
        buffer.seek(0);
        const TParamInfoReader copied(&stream);
        ASSERT_TRUE(copied.valid);
        EXPECT_EQ(copied.element, kElement);
        EXPECT_EQ(copied.parameter, kParameter);
        EXPECT_EQ(copied.channel, kChannel);
        EXPECT_EQ(copied.value, 100);
    }
}

// Codes 0 and 9 both just show the stored 100. Code 4 without an alternative default falls back to
// 64 and writes it. A paste needs both the stream and the fake's acceptance, or nothing changes.
INSTANTIATE_TEST_SUITE_P(
    Operations, DialOperationTest,
    ::testing::Values(OperationCase{"Value", 0, false, false, false, 100, false},
                      OperationCase{"Default", 1, false, false, false, 64, true},
                      OperationCase{"PasteAccepted", 2, true, true, false, 33, true},
                      OperationCase{"PasteRefused", 2, true, false, false, 100, false},
                      OperationCase{"PasteWithoutData", 2, false, true, false, 100, false},
                      OperationCase{"Copy", 3, true, false, false, 100, false},
                      OperationCase{"AlternativeDefault", 4, false, false, true, 20, true},
                      OperationCase{"AlternativeFallsBackToDefault", 4, false, false, false, 64, true},
                      OperationCase{"UnknownIsValue", 9, false, false, false, 100, false}),
    [](const ::testing::TestParamInfo<OperationCase>& info) { return std::string(info.param.name); });

// Reports made on a worker thread are not handled there; they are reposted to the dial's thread,
// so nothing is announced before the event loop runs.
TEST_F(DialTest, Dial_WorkerThreadReportIsRepostedAndAnnouncedOnce)
{
    bind();
    flushEvents();
    QSignalSpy announced(dial, &CDial::memoryAPIValueChange);
    // Two reports before the GUI thread runs: the value is unchanged, so only the announcement
    // step speaks, and the two count once.
    std::thread worker([this] {
        dial->process(nullptr, 0, 1);
        dial->process(nullptr, 0, 1);
    });
    worker.join();
    // Both reports are still queued, because the worker thread has no hand in the GUI's events.
    EXPECT_EQ(announced.count(), 0);

    // qWaitFor runs the event loop until the reposted report has announced the unchanged value
    // once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return announced.count() == 1; }));
    // Flushing again shows that the second queued report adds no announcement.
    flushEvents();
    EXPECT_EQ(announced.count(), 1);
    EXPECT_EQ(announced.first().first().toInt(), 100);
    EXPECT_TRUE(api.writes.isEmpty());

    // A changed value arrives shown, and is not written back.
    api.setValue(kElement, kParameter, kChannel, 42);
    std::thread second([this] { dial->process(nullptr, 0, 1); });
    second.join();
    EXPECT_TRUE(QTest::qWaitFor([&] { return dial->value() == 42; }));
    EXPECT_TRUE(api.writes.isEmpty());
    announced.clear();

    // The pending count was used up: a plain report of the same value announces nothing.
    dial->process(nullptr, 0, 0);
    flushEvents();
    EXPECT_EQ(announced.count(), 0);
}

// The worker's report is queued when the dial is deleted, so flushing afterwards must find the
// dial gone and skip the call.
TEST_F(DialTest, Dial_DestroyedBeforeItsRedeliveryIsSkipped)
{
    bind();
    std::thread worker([this] { dial->process(nullptr, 0, 1); });
    worker.join();
    delete dial;
    dial = nullptr;
    flushEvents(); // AddressSanitizer reports a call into the freed dial
    SUCCEED();
}

// ---- Write-back ----------------------------------------------------------------------------------

TEST_F(DialTest, Dial_UserChangeWritesWithDirtyFlagsAndReadsBack)
{
    bind();
    QSignalSpy announced(dial, &CDial::memoryAPIValueChange);
    // addLine adds the single step of 1: 100 becomes 101. That value is written with every dirty
    // flag set and kPostNotify, and announced once, synchronously.
    dial->addLine();
    ASSERT_EQ(api.writes.size(), 1);
    const FakeMemAPI::Write& w = api.writes.first();
    EXPECT_EQ(w.element, kElement);
    EXPECT_EQ(w.parameter, kParameter);
    EXPECT_EQ(w.channel, kChannel);
    EXPECT_EQ(w.value, 101);
    EXPECT_EQ(w.flags, 0xFFFFFFFFu);
    EXPECT_EQ(w.action, IMemAPI::kPostNotify);
    ASSERT_EQ(announced.count(), 1);
    EXPECT_EQ(announced.first().first().toInt(), 101);
}

TEST_F(DialTest, Dial_TypedNumberConvertsAndSetsAnUndoPointOnlyWhenEnabled)
{
    // The fake converts typed numbers only for table 4, doubling them: 30.0 is stored as 60 and
    // 31.0 as 62; any other table gives -1.
    api.floatParam = [](int tableId, float number) { return tableId == 4 ? int(number * 2) : -1; };
    dial->setTableId(4);
    bind();

    dial->acceptNum(30.0);
    EXPECT_EQ(stored(), 60);
    // Without setUndoEnable(true) a typed number sets no undo point.
    EXPECT_TRUE(api.undoPoints.isEmpty());

    dial->setUndoEnable(true);
    dial->acceptNum(31.0);
    EXPECT_EQ(stored(), 62);
    ASSERT_EQ(api.undoPoints.size(), 1);
    EXPECT_EQ(api.undoPoints.first(), static_cast<TMemProxy*>(dial));
}

// ---- Announcing ----------------------------------------------------------------------------------

TEST_F(DialTest, Dial_AnnouncesTextAndAskWithTheAbsoluteChannel)
{
    // The address names first channel 2, so the fake is asked for the text of channel 5 + 2 = 7,
    // the absolute channel.
    api.displayText = [](int, int value, int) { return QStringLiteral("v%1").arg(value); };
    auto address = volumeAddress();
    address.firstChannel = 2;
    api.addresses.insert(kAddress, address);
    bind();
    QSignalSpy texts(dial, &CDial::textualValueChange);
    QSignalSpy atMinimum(dial, &CDial::altAddressMode);
    // Value 0 is the range's minimum, which raises altAddressMode(true) next to the text.
    dial->setValue(0);
    ASSERT_EQ(texts.count(), 1);
    EXPECT_EQ(texts.first().first().toString(), QStringLiteral("v0"));
    EXPECT_EQ(api.displayQueries.last().channel, kChannel + 2);
    ASSERT_EQ(atMinimum.count(), 1);
    EXPECT_TRUE(atMinimum.first().first().toBool());

    // In the alternative address mode the text no longer comes from the fake: the dial shows OFF
    // at 0 and ON at 3.
    dial->changeAltAddressMode(true);
    dial->process(nullptr, 0, 0); // same value: the mode change announces again
    EXPECT_EQ(texts.last().first().toString(), QStringLiteral("OFF"));
    dial->setValue(3);
    EXPECT_EQ(texts.last().first().toString(), QStringLiteral("ON"));
}

TEST_F(DialTest, Dial_PictureReplacesTheText)
{
    // Once the fake returns a non-null picture, the announcement is a pixmap and no text is sent.
    api.displayPicture = QImage(4, 4, QImage::Format_ARGB32);
    bind();
    QSignalSpy texts(dial, &CDial::textualValueChange);
    QSignalSpy pictures(dial, &CDial::pixmapValueChange);
    dial->setValue(7);
    EXPECT_EQ(pictures.count(), 1);
    EXPECT_EQ(texts.count(), 0);
}

// With signals blocked the write still happens at once, but the announcement is posted for later;
// running it after unblocking must not write a second time.
TEST_F(DialTest, Dial_BlockedSignalsDeferTheAnnouncementWithoutWritingAgain)
{
    bind();
    flushEvents();
    QSignalSpy announced(dial, &CDial::memoryAPIValueChange);
    dial->blockSignals(true);
    dial->setValue(90);
    dial->blockSignals(false);
    // Unblocking alone announces nothing; the posted announcement has to run first.
    EXPECT_EQ(announced.count(), 0);
    EXPECT_EQ(api.writes.size(), 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return announced.count() == 1; }));
    EXPECT_EQ(api.writes.size(), 1);
}

// A posted announcement that runs while signals are still blocked is dropped, so it is gone after
// unblocking; the stored 90 stays.
TEST_F(DialTest, Dial_DeferredAnnouncementWhileStillBlockedIsDroppedNotReposted)
{
    bind();
    flushEvents();
    QSignalSpy announced(dial, &CDial::memoryAPIValueChange);
    dial->blockSignals(true);
    dial->setValue(90);
    flushEvents(); // would never return if the announcement kept posting itself
    dial->blockSignals(false);
    flushEvents();
    EXPECT_EQ(announced.count(), 0);
    EXPECT_EQ(stored(), 90);
}

// The deferred announcement is still queued when the dial is deleted; the flush must skip it.
TEST_F(DialTest, Dial_DeferredAnnouncementOfADestroyedDialIsDropped)
{
    bind();
    dial->blockSignals(true);
    dial->setValue(90);
    delete dial;
    dial = nullptr;
    flushEvents();
    SUCCEED();
}

// The fake's text is "100 dB" for the stored 100, and the tip shows it even while hidden.
TEST_F(DialTest, Dial_ValueTipFollowsThePointerAndShowsTheText)
{
    api.displayText = [](int, int value, int) { return QStringLiteral("%1 dB").arg(value); };
    bind();
    dial->setNumberToolTip(true);
    CDialTip* tip = dial->tip();
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->parentWidget(), &window);
    EXPECT_FALSE(tip->isVisible());
    EXPECT_EQ(tip->text(), QStringLiteral("100 dB"));
    // The tip is a child of the editor window with a yellow background, placed under the dial: x
    // 50, y 50 + 36 = 86.
    EXPECT_EQ(tip->palette().color(QPalette::Window), QColor(255, 255, 60));
    EXPECT_EQ(tip->x(), 50);
    EXPECT_EQ(tip->y(), 86);

    window.show();
    // Local (1, 1) inside the dial, global (51, 51) since the dial sits at (50, 50).
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(51, 51));
    QCoreApplication::sendEvent(dial, &enter);
    EXPECT_TRUE(tip->isVisible());
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(dial, &leave);
    EXPECT_FALSE(tip->isVisible());

    dial->setNumberToolTip(false);
    EXPECT_EQ(dial->tip(), nullptr);
}

// ---- Rows ----------------------------------------------------------------------------------------

struct RowCase {
    // Row count, reserved disabled row (-1 for none), range, value to show; `row` is the expected
    // currentIndex.
    int rows, disabledRow, minimum, maximum, value;
    bool inverted;
    int row;
};

void PrintTo(const RowCase& c, std::ostream* os)
{
    *os << c.rows << " rows, disabled " << c.disabledRow << ", " << c.minimum << ".." << c.maximum << " value " << c.value
        << (c.inverted ? " inverted" : "");
}

class DialRowTest : public DialTest, public ::testing::WithParamInterface<RowCase> {};

// The value is set last, after rows, disabled row, inversion and range are known.
TEST_P(DialRowTest, Dial_RowForTheValue)
{
    const RowCase& c = GetParam();
    dial->setnSubImages(c.rows);
    dial->setdisabledImageIndex(c.disabledRow);
    dial->setInverted(c.inverted);
    dial->setRange(c.minimum, c.maximum);
    dial->setValue(c.value);
    EXPECT_EQ(dial->currentIndex(), c.row);
}

// Over 0..127 with 31 rows, 64 gives row 15 (64 × 30 / 127 rounded down). A disabled row 0 leaves
// rows 1 to 30 for the range, and inverting swaps the ends. An empty range gives row 0. The widest
// range still reaches row 30 at its maximum. Without rows, or with the only row disabled, there is
// no row (-1).
INSTANTIATE_TEST_SUITE_P(Rows, DialRowTest,
                         ::testing::Values(RowCase{31, -1, 0, 127, 0, false, 0}, RowCase{31, -1, 0, 127, 127, false, 30},
                                           RowCase{31, -1, 0, 127, 0, true, 30}, RowCase{31, -1, 0, 127, 64, false, 15},
                                           RowCase{31, 0, 0, 127, 0, false, 1}, RowCase{31, 0, 0, 127, 127, false, 30},
                                           RowCase{31, 0, 0, 127, 0, true, 30}, RowCase{31, 0, 0, 127, 127, true, 1},
                                           // The ranges that would overflow or divide by zero.
                                           RowCase{31, -1, 5, 5, 5, false, 0},
                                           RowCase{31, -1, int32_t(0xDEADBEAFu), 0x7EADBEEF, 0x7EADBEEF, false, 30},
                                           RowCase{0, -1, 0, 127, 50, false, -1},
                                           RowCase{1, 0, 0, 127, 50, false, -1}));

// Connections made from the text of a signature need these slot and signal signatures in the
// meta-object; the report slot is looked up through its normalized form.
TEST_F(DialTest, Dial_ReportSlotKeepsItsSignatureText)
{
    EXPECT_GE(dial->metaObject()->indexOfSlot(
                  QMetaObject::normalizedSignature("process(const Q_UINT8*,int,Q_UINT32)").constData()),
              0);
    EXPECT_GE(dial->metaObject()->indexOfSlot("setnSubImages(int)"), 0);
    EXPECT_GE(dial->metaObject()->indexOfSignal("dialMoved(int)"), 0);
}

TEST_F(DialTest, Dial_FreshDialHasTheUnsetRangeAndRowZero)
{
    // A fresh dial's range constants, page step 10 and single step 1; with no value set it shows
    // row 0.
    EXPECT_EQ(dial->minValue(), int32_t(0xDEADBEAFu));
    EXPECT_EQ(dial->maxValue(), 0x7EADBEEF);
    EXPECT_EQ(dial->pageStep(), 10);
    EXPECT_EQ(dial->singleStep(), 1);
    dial->setnSubImages(29);
    EXPECT_EQ(dial->currentIndex(), 0);
}

TEST_F(DialTest, Dial_DrawsTheCellOfTheValueAndCategory)
{
    // Three columns of eight 20 by 20 cells; polishing sizes the dial to one cell. Range 0..7 with
    // value 5 selects row 5.
    const QSize cell(20, 20);
    dial->setCombinedImage(SyntheticStrips::solidStrip(3, 8, cell));
    dial->setnSubImages(8);
    dial->setnImageCategories(3);
    dial->ensurePolished();
    EXPECT_EQ(dial->size(), cell);
    dial->setRange(0, 7);
    dial->setValue(5);
    // No category chosen yet with three columns: nothing is drawn.
    EXPECT_EQ(drawnPixel(), qRgba(0, 0, 0, 0));
    // Column 2 is the last of three, so (2, 5) is drawn; 3 lies outside them.
    dial->setCurrentImage(2);
    EXPECT_EQ(drawnPixel(), SyntheticStrips::cellColour(2, 5).rgb());
    dial->setCurrentImage(3); // outside: ignored
    EXPECT_EQ(drawnPixel(), SyntheticStrips::cellColour(2, 5).rgb());
}

// No strip is set yet, so nothing can be drawn.
TEST_F(DialTest, Dial_NullStripOrRowOutsideDrawsNothing)
{
    dial->setnSubImages(4);
    dial->setRange(0, 3);
    dial->setValue(2);
    dial->resize(20, 20);
    EXPECT_EQ(drawnPixel(), qRgba(0, 0, 0, 0));

    dial->setCombinedImage(SyntheticStrips::solidStrip(1, 4, QSize(20, 20)));
    dial->ensurePolished();
    // Disabled, the dial would use row 9, which the four-row strip does not have, so nothing is
    // drawn.
    dial->setdisabledImageIndex(9);
    dial->setEnabled(false);
    EXPECT_EQ(drawnPixel(), qRgba(0, 0, 0, 0));
}

// The disc strip's corners are black, so the transparent dial's mask is the disc: the centre (12,
// 12) is in it, the corner (0, 0) is not.
TEST_F(DialTest, Dial_TransparentDialIsMaskedToTheDisc)
{
    dial->setCombinedImage(SyntheticStrips::discStrip(4, QSize(24, 24)));
    dial->setnSubImages(4);
    dial->setTransparent(true);
    EXPECT_TRUE(dial->mask().contains(QPoint(12, 12)));
    EXPECT_FALSE(dial->mask().contains(QPoint(0, 0)));
    dial->setTransparent(false);
    EXPECT_TRUE(dial->mask().isEmpty());
}

TEST_F(DialTest, Dial_ZeroCategoriesOrRowsDrawNothing)
{
    dial->setCombinedImage(SyntheticStrips::solidStrip(1, 4, QSize(20, 20)));
    dial->resize(20, 20);
    dial->setnImageCategories(8); // only the low three bits are kept: no column
    EXPECT_EQ(dial->nImageCategories(), 0);
    dial->ensurePolished();
    dial->setTransparent(true);
    EXPECT_EQ(drawnPixel(), qRgba(0, 0, 0, 0));
    dial->setnImageCategories(1);
    // With zero rows there is no cell to draw, even after the erase pixmap is rebuilt.
    dial->setnSubImages(0);
    dial->updateErasePixmap();
    EXPECT_EQ(drawnPixel(), qRgba(0, 0, 0, 0));
}

// A range of 5..5 has no span to scale a drag by; in both drag modes the value stays 5 and nothing
// is written.
TEST_F(DialTest, Dial_EmptyRangeDragsWithoutDividingByZero)
{
    api.setRange(kElement, kParameter, kChannel, 5, 5);
    api.setValue(kElement, kParameter, kChannel, 5);
    bind();
    for (bool vertical : {false, true}) {
        CDial::setVerticalMode(vertical);
        sendMouse(dial, QEvent::MouseButtonPress, QPoint(18, 3), Qt::LeftButton, Qt::LeftButton);
        sendMouse(dial, QEvent::MouseMove, QPoint(30, 10), Qt::NoButton, Qt::LeftButton);
        sendMouse(dial, QEvent::MouseMove, QPoint(33, 20), Qt::NoButton, Qt::LeftButton);
        sendMouse(dial, QEvent::MouseButtonRelease, QPoint(33, 20), Qt::LeftButton, Qt::NoButton);
        EXPECT_EQ(dial->value(), 5);
    }
    EXPECT_TRUE(api.writes.isEmpty());
}

TEST_F(DialTest, Dial_SizeHintIsTheStripOrTheDefault)
{
    // Without a strip the hint is 40 by 30.
    EXPECT_EQ(dial->sizeHint(), QSize(40, 30));
    dial->setCombinedImage(SyntheticStrips::solidStrip(1, 3, QSize(10, 10)));
    // With a strip it is one cell wide and the whole strip high: one column of three 10-pixel rows
    // gives 10 by 30.
    EXPECT_EQ(dial->sizeHint(), QSize(10, 30));
}

// ---- Dragging ------------------------------------------------------------------------------------

TEST_F(DialTest, Dial_PressAndReleaseWithoutMoveKeepsTheValue)
{
    // A click with no movement emits pressed and released once each, and neither changes nor
    // writes the value.
    bind();
    QSignalSpy pressed(dial, &CDial::dialPressed);
    QSignalSpy released(dial, &CDial::dialReleased);
    QTest::mouseClick(dial, Qt::LeftButton, Qt::NoModifier, QPoint(18, 5));
    EXPECT_EQ(pressed.count(), 1);
    EXPECT_EQ(released.count(), 1);
    EXPECT_EQ(dial->value(), 100);
    EXPECT_TRUE(api.writes.isEmpty());
}

// A press with Shift or Control held is not taken as a drag, so dialPressed never fires and the
// value stays.
TEST_F(DialTest, Dial_ShiftOrControlPressDoesNothing)
{
    bind();
    QSignalSpy pressed(dial, &CDial::dialPressed);
    for (Qt::KeyboardModifier modifier : {Qt::ShiftModifier, Qt::ControlModifier}) {
        sendMouse(dial, QEvent::MouseButtonPress, QPoint(18, 5), Qt::LeftButton, Qt::LeftButton, modifier);
        sendMouse(dial, QEvent::MouseMove, QPoint(5, 5), Qt::NoButton, Qt::LeftButton, modifier);
        sendMouse(dial, QEvent::MouseButtonRelease, QPoint(5, 5), Qt::LeftButton, Qt::NoButton, modifier);
    }
    EXPECT_EQ(pressed.count(), 0);
    EXPECT_EQ(dial->value(), 100);
}

// The range maximum, the pointer movement after the first move, and the expected change from 50.
struct VerticalCase {
    int maximum;
    QPoint move;
    int change;
};

void PrintTo(const VerticalCase& c, std::ostream* os)
{
    *os << "0.." << c.maximum << " by (" << c.move.x() << ", " << c.move.y() << ")";
}

class DialVerticalTest : public DialTest, public ::testing::WithParamInterface<VerticalCase> {};

// Vertical mode maps pointer movement onto the value, scaled by the range.
TEST_P(DialVerticalTest, Dial_VerticalDragFollowsTheMovement)
{
    const VerticalCase& c = GetParam();
    CDial::setVerticalMode(true);
    api.setRange(kElement, kParameter, kChannel, 0, c.maximum);
    api.setValue(kElement, kParameter, kChannel, 50);
    bind();
    QSignalSpy moved(dial, &CDial::dialMoved);
    const QPoint start(18, 18);
    sendMouse(dial, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    // The first move only records where the pointer is.
    sendMouse(dial, QEvent::MouseMove, start + QPoint(4, 4), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(dial->value(), 50);
    sendMouse(dial, QEvent::MouseMove, start + QPoint(4, 4) + c.move, Qt::NoButton, Qt::LeftButton);
    sendMouse(dial, QEvent::MouseButtonRelease, start + c.move, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(dial->value(), 50 + c.change);
    EXPECT_EQ(stored(), 50 + c.change);
    EXPECT_EQ(moved.count(), 2);
}

// The same (-3, -10) adds 7 on 0..127 and 55 on 0..1023. (0, 200) ends at 50 - 50 = 0 and (100, 0)
// at 50 + 77 = 127, the two ends of the range.
INSTANTIATE_TEST_SUITE_P(Moves, DialVerticalTest,
                         ::testing::Values(VerticalCase{127, QPoint(-3, -10), 7}, VerticalCase{1023, QPoint(-3, -10), 55},
                                           VerticalCase{127, QPoint(0, 200), -50},
                                           VerticalCase{127, QPoint(100, 0), 77}));

// 64 is the middle of 0..127, which puts the knob at about 0 degrees, pointing up.
TEST_F(DialTest, Dial_AngleDragTurnsWithThePointerWithinTheLimits)
{
    api.setValue(kElement, kParameter, kChannel, 64); // the knob points up
    bind();
    // The pointer circles the centre at radius 15 in 10-degree steps: 90 degrees clockwise must
    // move the value more than 30.
    ASSERT_NEAR(dial->GetAngle(), 0.0, 1.0);
    const QPoint centre(18, 18);
    sendMouse(dial, QEvent::MouseButtonPress, centre + QPoint(0, -15), Qt::LeftButton, Qt::LeftButton);
    // A quarter turn clockwise, in small steps.
    for (int i = 1; i <= 9; ++i) {
        const double a = CDial::Radian(10.0 * i);
        sendMouse(dial, QEvent::MouseMove, centre + QPoint(int(15 * std::sin(a)), int(-15 * std::cos(a))),
                  Qt::NoButton, Qt::LeftButton);
    }
    EXPECT_GT(dial->value(), 64 + 30);
    const int afterTurn = dial->value();
    // Further round past the upper limit: the knob stops there.
    for (int i = 10; i <= 20; ++i) {
        const double a = CDial::Radian(10.0 * i);
        sendMouse(dial, QEvent::MouseMove, centre + QPoint(int(15 * std::sin(a)), int(-15 * std::cos(a))),
                  Qt::NoButton, Qt::LeftButton);
    }
    EXPECT_GE(dial->value(), afterTurn);
    EXPECT_LE(dial->GetAngle(), 135.0 + 1e-9);
    sendMouse(dial, QEvent::MouseButtonRelease, centre, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(stored(), dial->value());
}

// A first small move sets the reference; the next move jumps to the opposite side of the centre,
// about 180 degrees, which the dial ignores.
TEST_F(DialTest, Dial_AngleJumpOfMoreThan135DegreesIsIgnored)
{
    api.setValue(kElement, kParameter, kChannel, 64);
    bind();
    const QPoint centre(18, 18);
    sendMouse(dial, QEvent::MouseButtonPress, centre + QPoint(0, -15), Qt::LeftButton, Qt::LeftButton);
    sendMouse(dial, QEvent::MouseMove, centre + QPoint(1, -15), Qt::NoButton, Qt::LeftButton);
    const double before = dial->GetAngle();
    sendMouse(dial, QEvent::MouseMove, centre + QPoint(-2, 15), Qt::NoButton, Qt::LeftButton);
    EXPECT_DOUBLE_EQ(dial->GetAngle(), before);
}

// ---- Wheel and keys ------------------------------------------------------------------------------

TEST_F(DialTest, Dial_WheelStepsPerNotchAndFocusesTheEditorWindow)
{
    // The editor window must be active so that the wheel's focus change can be checked on it.
    bind();
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    dial->setFocus();
    sendWheel(dial, QPoint(10, 10), 120);
    EXPECT_EQ(dial->value(), 101);
    // Half a notch is dropped, not kept: the following -240 is two whole notches, 101 to 99, where
    // an accumulated -180 would have been one and a half.
    sendWheel(dial, QPoint(10, 10), 60);
    EXPECT_EQ(dial->value(), 101);
    sendWheel(dial, QPoint(10, 10), -240);
    EXPECT_EQ(dial->value(), 99);
    EXPECT_TRUE(window.hasFocus());
    sendWheel(dial, QPoint(100, 100), 120); // outside
    EXPECT_EQ(dial->value(), 99);
    EXPECT_EQ(stored(), 99);
}

struct KeyCase {
    Qt::Key key;
    int change;
};

void PrintTo(const KeyCase& c, std::ostream* os)
{
    *os << QKeySequence(c.key).toString().toStdString();
}

class DialKeyTest : public DialTest, public ::testing::WithParamInterface<KeyCase> {};

// Each key is a single click on the bound dial, starting from the stored 100.
TEST_P(DialKeyTest, Dial_KeysStepByLineAndPage)
{
    bind();
    QTest::keyClick(dial, GetParam().key);
    EXPECT_EQ(dial->value(), 100 + GetParam().change);
    EXPECT_EQ(stored(), 100 + GetParam().change);
}

// Arrow keys move by the single step 1; Page Up and Page Down by the page step 10.
INSTANTIATE_TEST_SUITE_P(Keys, DialKeyTest,
                         ::testing::Values(KeyCase{Qt::Key_Up, 1}, KeyCase{Qt::Key_Right, 1}, KeyCase{Qt::Key_Down, -1},
                                           KeyCase{Qt::Key_Left, -1}, KeyCase{Qt::Key_PageUp, 10},
                                           KeyCase{Qt::Key_PageDown, -10}));

// Table -7 steps in tenths of a second at the fake's rate of 48000: one tenth is 4800 samples.
TEST_F(DialTest, Dial_TimeStepTableRoundsToTenthsAtTheRate)
{
    api.setRange(kElement, kParameter, kChannel, 0, 10000000);
    api.setValue(kElement, kParameter, kChannel, 4790);
    api.frequency = 48000;
    dial->setTableId(-7);
    bind();
    QTest::keyClick(dial, Qt::Key_Up);
    EXPECT_EQ(dial->value(), 9600); // 4790 rounds to 0.1 s, one tenth more
    QTest::keyClick(dial, Qt::Key_PageDown);
    EXPECT_EQ(dial->value(), 0);

    // Values whose tenths of samples pass 32 bits still step.
    api.setValue(kElement, kParameter, kChannel, 9600000);
    // The report pulls the new stored value 9600000 into the dial before the key is pressed.
    dial->process(nullptr, 0, 0);
    QTest::keyClick(dial, Qt::Key_Up);
    EXPECT_EQ(dial->value(), 9604800);

    // Without a usable rate nothing happens.
    api.frequency = 0;
    // With the rate at 0 the step cannot be computed, and the key changes nothing.
    QTest::keyClick(dial, Qt::Key_Up);
    EXPECT_EQ(dial->value(), 9604800);
}

// With no memory API bound there is no rate, so the time step table leaves the value alone.
TEST_F(DialTest, Dial_TimeStepTableWithoutMemoryAPIDoesNothing)
{
    dial->setRange(0, 100000);
    dial->setValue(10);
    dial->setTableId(-7);
    QTest::keyClick(dial, Qt::Key_Up);
    EXPECT_EQ(dial->value(), 10);
}

// ---- Background picture and the per-window cache ------------------------------------------------

class CachingWindow : public QWidget, public TCacheServer {
};

// A red pixmap is planted under the caption-less key, so a dial that read the cache there would
// draw red instead of its cell.
TEST_F(DialTest, Dial_BackgroundPictureUsesThePixmapCacheOnlyUnderACaption)
{
    QPixmapCache::clear();
    QPixmap planted(20, 20);
    planted.fill(Qt::red);
    QPixmapCache::insert(QStringLiteral("vorn_jwd21-CDial-0"), planted);

    dial->setCombinedImage(SyntheticStrips::solidStrip(1, 4, QSize(20, 20)));
    dial->setnSubImages(4);
    dial->setRange(0, 3);
    dial->setValue(0);
    dial->ensurePolished();
    dial->updateErasePixmap();
    EXPECT_EQ(dial->erasePixmap().toImage().pixel(10, 10), SyntheticStrips::cellColour(0, 0).rgb());

    CachingWindow cached;
    CDial* inCache = new CDial(&cached, "cached");
    inCache->setCombinedImage(SyntheticStrips::solidStrip(1, 4, QSize(20, 20)));
    inCache->setnSubImages(4);
    inCache->setRange(0, 3);
    inCache->setValue(1);
    inCache->ensurePolished();
    inCache->updateErasePixmap();
    // A TCacheServer parent without a caption stores nothing under the bare key.
    EXPECT_FALSE(QPixmapCache::find(QStringLiteral("vorn_jwd21-CDial-1"), &planted));

    cached.setWindowTitle(QStringLiteral("Mixer"));
    inCache->updateErasePixmap();
    QPixmap stored;
    // Once the window has a title, the key starts with it, and the stored picture is row 1's cell.
    ASSERT_TRUE(QPixmapCache::find(QStringLiteral("Mixervorn_jwd21-CDial-1"), &stored));
    EXPECT_EQ(stored.toImage().pixel(10, 10), SyntheticStrips::cellColour(0, 1).rgb());
}

// ---- Attenuation knob ----------------------------------------------------------------------------

struct AttCase {
    // The range, the value to look up, and the attenuation row expected for it.
    int minimum, maximum, value, row;
};

void PrintTo(const AttCase& c, std::ostream* os)
{
    *os << c.minimum << ".." << c.maximum << " value " << c.value;
}

class DialAttTest : public DialTest, public ::testing::WithParamInterface<AttCase> {};

// getAttKnobIndex uses the range set here; the value is given directly and not set on the dial.
TEST_P(DialAttTest, Dial_AttenuationRow)
{
    dial->setRange(GetParam().minimum, GetParam().maximum);
    EXPECT_EQ(dial->getAttKnobIndex(GetParam().value), GetParam().row);
}

// Over -9600..600 the minimum gives row 0, the maximum row 30 and 0 row 24.
INSTANTIATE_TEST_SUITE_P(Values, DialAttTest,
                         ::testing::Values(AttCase{-9600, 600, -9600, 0}, AttCase{-9600, 600, -5000, 7},
                                           AttCase{-9600, 600, -300, 15}, AttCase{-9600, 600, -150, 308},
                                           AttCase{-960, 600, -150, 20}, AttCase{-9600, 600, 0, 24},
                                           AttCase{-9600, 600, 600, 30}, AttCase{-9600, 600, 250, 26},
                                           // Neither a minimum of -300 nor a maximum below 6 divides by zero.
                                           AttCase{-300, 600, -400, 0}, AttCase{-9600, 5, 3, 30}));

} // namespace
