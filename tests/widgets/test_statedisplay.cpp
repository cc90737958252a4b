/*
 * Checks StateDisplayWidget, which paints one row of an image strip chosen from a value it reads
 * through the memory API. The fixture registers kAddress with first channel 2, gives the display a
 * four-row synthetic strip and leaves it unbound until bind() runs bindWidgets over the window.
 * Tests drive it with process() operations, setValueFromData and mouse events. They then read back
 * pixmapId, value(), the painted face and what FakeMemAPI recorded.
 */
#include "BindWidgets.h"
#include "ButtonClicks.h"
#include "EditorWindowStub.h"
#include "FakeMemAPI.h"
#include "SyntheticStrips.h"

#include <StateDisplayWidget.h>

#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

#include <ostream>
#include <thread>

namespace {

// The triple under which kAddress is registered; setStored writes through the same triple, so a
// bound display reads what it stores.
constexpr int kElement = 0x40;
constexpr int kParameter = 1;
constexpr int kChannel = 3;
const QString kAddress = QStringLiteral("FEkEditorSwitches/kPartMute");
// One strip cell; a polished display with a strip takes exactly this size.
const QSize kCell(16, 12);

using SyntheticStrips::cellColour;
using SyntheticStrips::solidStrip;

// Samples the centre of erasePixmap, the face the display paints, so it can be compared with the
// cellColour that solidStrip used for a row.
QColor shownColour(StateDisplayWidget& display)
{
    const QPixmap face = display.erasePixmap();
    return face.toImage().pixelColor(face.width() / 2, face.height() / 2);
}

void sendMouse(QWidget* w, QEvent::Type type, const QPoint& at)
{
    ButtonClicks::sendMouse(w, type, Qt::LeftButton, at);
}

// A state display of part 3 with a four-row strip in an editor window on the double, whose
// address entry starts at channel 2.
class StateDisplayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        IMemAPI::TSingleAddress address;
        address.element = kElement;
        address.parameter = kParameter;
        address.channel = kChannel;
        // firstChannel 2 is why clicks announce kChannel + 2.
        address.firstChannel = 2;
        api.addresses.insert(kAddress, address);
        display = new StateDisplayWidget(&window, "state");
        display->setNamedAddress(kAddress);
        display->setCombinedImage(solidStrip(1, 4, kCell));
        display->setnSubImages(4);
        display->ensurePolished();
    }
    void bind() { bindWidgets(api, &window, kChannel); }
    void setStored(int value) { api.setValue(kElement, kParameter, kChannel, value); }

    FakeMemAPI api;
    EditorWindowStub window;
    StateDisplayWidget* display = nullptr;
};

struct RowCase {
    bool comparison;
    int reference;
    int rows;
    int value;
    int row;
};

std::ostream& operator<<(std::ostream& out, const RowCase& c)
{
    return out << (c.comparison ? "comparison with " : "direct ") << c.reference << ", " << c.rows << " rows, value "
               << c.value;
}

class StateDisplayRowTest : public StateDisplayTest, public ::testing::WithParamInterface<RowCase> {};

// Worked cases: comparing with 3 on two rows gives row 1 for 3 and row 0 for 4 or 0. Direct on
// four rows, 7 gives row 3, while -2 and kNoValue give row 0. Both 0 rows and 256 rows (kept to
// eight bits, so 0) give -1.
TEST_P(StateDisplayRowTest, StateDisplay_RowOfTheValue)
{
    const RowCase c = GetParam();
    display->setBooleanLogic(c.comparison);
    display->setCmpValue(c.reference);
    display->setnSubImages(c.rows);
    EXPECT_EQ(display->pixmapId(c.value), c.row);
}

INSTANTIATE_TEST_SUITE_P(Rows, StateDisplayRowTest,
                         ::testing::Values(RowCase{true, 3, 2, 3, 1}, RowCase{true, 3, 2, 4, 0},
                                           RowCase{true, 3, 2, 0, 0}, RowCase{false, 0, 4, 7, 3},
                                           RowCase{false, 0, 4, -2, 0}, RowCase{false, 0, 4, 2, 2},
                                           RowCase{false, 0, 4, StateDisplayWidget::kNoValue, 0},
                                           RowCase{false, 0, 0, 2, -1}, RowCase{false, 0, 256, 2, -1}));

TEST_F(StateDisplayTest, StateDisplay_ConnectPullsTheValueAndOnlyOperationZeroActs)
{
    EXPECT_EQ(display->size(), kCell);
    EXPECT_EQ(display->value(), StateDisplayWidget::kNoValue);
    EXPECT_EQ(display->numDefaultKind(), 0);
    EXPECT_FALSE(display->isUndoEnable());
    EXPECT_EQ(display->focusPolicy(), Qt::ClickFocus);
    // Stored before bind, so the 2 shown afterwards can only come from the read bind makes; bind
    // registers once and writes nothing.
    setStored(2);
    bind();
    EXPECT_EQ(display->value(), 2);
    EXPECT_EQ(shownColour(*display), cellColour(0, 2));
    EXPECT_EQ(api.registrations.size(), 1);
    EXPECT_TRUE(api.writes.isEmpty());

    setStored(3);
    // Operations 1 to 4 leave the value alone even though the store now holds 3; only operation 0
    // rereads it.
    for (const int operation : {1, 2, 3, 4})
        display->process(nullptr, operation, 1);
    EXPECT_EQ(display->value(), 2);
    display->process(nullptr, 0, 1);
    EXPECT_EQ(display->value(), 3);
    EXPECT_EQ(shownColour(*display), cellColour(0, 3));

    setStored(1);
    // Called from another thread, the reread is not applied at once; it arrives through the event
    // loop, which qWaitFor runs.
    std::thread([this] { display->process(nullptr, 0, 1); }).join();
    EXPECT_EQ(display->value(), 3);
    ASSERT_TRUE(QTest::qWaitFor([&] { return display->value() == 1; })) << display->value();
}

TEST_F(StateDisplayTest, StateDisplay_SetValueFromDataShowsOnlyWhatComesBack)
{
    display->setValueFromData(2); // unbound: nothing
    EXPECT_TRUE(api.writes.isEmpty());
    bind();
    display->setValueFromData(2);
    ASSERT_EQ(api.writes.size(), 1);
    EXPECT_EQ(api.writes.last().value, 2);
    EXPECT_EQ(api.writes.last().action, IMemAPI::kPostNotify);
    // The write alone does not change what is shown: 0 is what bind read, and 2 appears only after
    // process rereads it.
    EXPECT_EQ(display->value(), 0);
    display->process(nullptr, 0, 1);
    EXPECT_EQ(display->value(), 2);
}

TEST_F(StateDisplayTest, StateDisplay_ClickedAnnouncesTheAbsoluteChannelAlsoForAReleaseOutside)
{
    bind();
    QSignalSpy clicked(display, &StateDisplayWidget::clicked);
    sendMouse(display, QEvent::MouseButtonPress, QPoint(3, 3));
    sendMouse(display, QEvent::MouseButtonRelease, QPoint(3, 3));
    sendMouse(display, QEvent::MouseButtonPress, QPoint(3, 3));
    sendMouse(display, QEvent::MouseButtonRelease, QPoint(300, 300));
    // A release without a press announces nothing.
    sendMouse(display, QEvent::MouseButtonRelease, QPoint(3, 3));
    ASSERT_EQ(clicked.size(), 2);
    // kChannel 3 plus the address's first channel 2 gives 5, for the inside release and the
    // outside one alike.
    EXPECT_EQ(clicked.at(0).first().toInt(), kChannel + 2);
    EXPECT_EQ(clicked.at(1).first().toInt(), kChannel + 2);
}

TEST_F(StateDisplayTest, StateDisplay_CountsKeepEightBitsAndNoRowsDrawNothing)
{
    // Only the low eight bits of the count are kept: 260 becomes 4.
    display->setnSubImages(260);
    EXPECT_EQ(display->nSubImages(), 4);

    StateDisplayWidget empty(&window, "empty");
    empty.resize(30, 20);
    empty.setCombinedImage(solidStrip(1, 4, kCell));
    // 256 keeps eight bits as 0 rows, so the display keeps its resized size and paints a
    // transparent face.
    empty.setnSubImages(256);
    empty.ensurePolished();
    EXPECT_EQ(empty.size(), QSize(30, 20));
    empty.setValue(1);
    EXPECT_EQ(empty.erasePixmap().toImage().pixelColor(5, 5).alpha(), 0);

    // Without a strip the display also keeps its size.
    StateDisplayWidget noStrip(&window, "nostrip");
    noStrip.resize(30, 20);
    noStrip.ensurePolished();
    EXPECT_EQ(noStrip.size(), QSize(30, 20));
}

} // namespace
