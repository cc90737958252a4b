/*
 * Exercises a dial bound by named address to a real memory-API object over a copy of the shipped
 * data. Binding should read the value, range and display text without sending anything; a drag
 * should store the new value and send exactly one message on port 0. A change made on another
 * thread should reach the dial through the event loop, and a misspelt address should leave the
 * dial unbound and inert. Vertical drag mode is a static setting, so SetUp switches it on and
 * TearDown switches it off again, keeping it from leaking into other tests.
 */
#include "EditorWindowStub.h"
#include "ShippedMemAPI.h"

#include <CDial.h>
#include <ResultCodes.h>
#include <TestBytes.h>

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <thread>

namespace {

constexpr short kPart = 0x37;
constexpr short kPartVolume = 0x0D;
constexpr short kPart5 = 5;

void sendMouse(QWidget* w, QEvent::Type type, const QPoint& at, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    // The global position is mapped from the widget-local point so both coordinates in the event
    // agree.
    QMouseEvent event(type, QPointF(at), QPointF(w->mapToGlobal(at)), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &event);
}

// Presses at `from`, moves there once (the vertical drag's start) and then by `by`, and releases.
void dragBy(QWidget* w, const QPoint& from, const QPoint& by)
{
    sendMouse(w, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    // The vertical drag is measured from this first move, so the next move's offset is the whole
    // drag: (0,-10) raises the value by 10, e.g. 100 becomes 110.
    sendMouse(w, QEvent::MouseMove, from, Qt::NoButton, Qt::LeftButton);
    sendMouse(w, QEvent::MouseMove, from + by, Qt::NoButton, Qt::LeftButton);
    sendMouse(w, QEvent::MouseButtonRelease, from + by, Qt::LeftButton, Qt::NoButton);
}

// A dial in an editor window over the real memory-API object on a copy of the shipped data,
// bound for part 5 by the object's own tree walk; what the instrument would receive is recorded
// at port 0.
class ShippedDialTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An assertion failure in SetUp skips the test body, so no test runs against unloaded
        // data.
        ASSERT_TRUE(core->ready());
        CDial::setVerticalMode(true);
        dial = new CDial(&window, "volume");
        dial->setGeometry(10, 10, 36, 36);
    }
    void TearDown() override { CDial::setVerticalMode(false); }

    void bind(const QString& address)
    {
        // The address must be set before the server is assigned, because assignment walks the
        // window's widgets and binds what it finds.
        dial->setNamedAddress(address);
        ASSERT_EQ(ResultCodes::kSuccess, core->api()->MAPI_assignServer(&window, kPart5));
    }
    int stored(short element, short parameter, short channel) const
    {
        // This API takes (element, parameter, channel), unlike the memory image's order noted in
        // the first test.
        return core->api()->MAPI_getIndParam(element, parameter, channel, false, nullptr);
    }

    // Declared before the window, so the core outlives the window and its dial when members are
    // destroyed in reverse order.
    std::unique_ptr<ShippedMemAPI> core = std::make_unique<ShippedMemAPI>(QStringLiteral(VORN_DATA_DIR));
    EditorWindowStub window;
    CDial* dial = nullptr;
};

TEST_F(ShippedDialTest, DialOnShippedData_ShowsTheStoredValueAndItsText)
{
    QSignalSpy texts(dial, &CDial::textualValueChange);
    bind(QStringLiteral("FEkMixPart/kPartVolume"));

    const int volume = stored(kPart, kPartVolume, kPart5);
    // The memory image names its parameters (element, channel, parameter).
    EXPECT_EQ(volume, core->memory()->GetIndParam(kPart, kPart5, kPartVolume));
    EXPECT_EQ(dial->value(), volume);
    EXPECT_EQ(dial->minValue(), core->memory()->GetIndParamMin(kPart, kPart5, kPartVolume));
    EXPECT_EQ(dial->maxValue(), core->memory()->GetIndParamMax(kPart, kPart5, kPartVolume));
    QString expected;
    core->memory()->GetDisplayString(kPart, kPart5, kPartVolume, expected, volume);
    // Asserted first so that last() is never called on an empty spy.
    ASSERT_FALSE(texts.isEmpty());
    EXPECT_EQ(texts.last().first().toString(), expected);
    EXPECT_FALSE(expected.isEmpty());
    // Binding only reads; nothing goes to the instrument.
    EXPECT_TRUE(core->port.written.isEmpty());
}

TEST_F(ShippedDialTest, DialOnShippedData_DragWritesAndSendsTheParameterChange)
{
    bind(QStringLiteral("FEkMixPart/kPartVolume"));
    const int before = dial->value();
    // Leaves room for +10 so the drag's result isn't clamped at the maximum.
    ASSERT_LE(before + 10, dial->maxValue());

    dragBy(dial, QPoint(18, 18), QPoint(0, -10));

    EXPECT_EQ(dial->value(), before + 10);
    EXPECT_EQ(stored(kPart, kPartVolume, kPart5), before + 10);
    EXPECT_EQ(core->memory()->GetIndParam(kPart, kPart5, kPartVolume), before + 10);
    ASSERT_EQ(core->port.written.size(), 1);
    const QByteArray& message = core->port.written.first();
    // F0 7D 10 5C | 00 01 | address 37 05 0D | value | checksum | F7
    EXPECT_EQ(message.mid(6, 3), bytesOf({0x37, 0x05, 0x0D}));
    // Byte 9 is compared as unsigned 8 bits, so values above 127 compare correctly.
    EXPECT_EQ(uint8_t(message.at(9)), uint8_t(before + 10));
}

TEST_F(ShippedDialTest, DialOnShippedData_ChangeFromAnotherThreadReachesIt)
{
    bind(QStringLiteral("FEkMixPart/kPartVolume"));
    QSignalSpy announced(dial, &CDial::memoryAPIValueChange);
    // The target always differs from the current value, so the update is observable: 0x30 becomes
    // 0x31, anything else becomes 0x30.
    const int target = dial->value() == 0x30 ? 0x31 : 0x30;
    std::thread writer([this, target] {
        core->api()->MAPI_setIndParam(kPart, kPartVolume, kPart5, target, 0, IMemAPI::kPostNotify);
    });
    // The write is complete once joined, but the dial only sees it when the event loop runs, which
    // qWaitFor does while polling.
    writer.join();
    EXPECT_TRUE(QTest::qWaitFor([&] { return dial->value() == target; }));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !announced.isEmpty() && announced.last().first().toInt() == target; }));
    // Shown, not written back: only the writer's own message went out.
    EXPECT_EQ(core->port.written.size(), 1);
}

TEST_F(ShippedDialTest, DialOnShippedData_MisspeltAddressLeavesItInert)
{
    // Recorded so the test can show that a drag on the unbound dial writes nowhere.
    const int masterVolume = stored(0, 0, 0);
    QSignalSpy announced(dial, &CDial::memoryAPIValueChange);
    bind(QStringLiteral("FEkMixPart/kPartVolum"));

    EXPECT_EQ(dial->m_connected, 0);
    EXPECT_FALSE(dial->isObserving());
    // The dial's value is left as it was before binding.
    EXPECT_EQ(dial->value(), int32_t(0xDEADBEAFu)); // nothing was read
    // The same drag that writes on a bound dial must change nothing and send nothing here.
    dragBy(dial, QPoint(18, 18), QPoint(0, -10));
    EXPECT_EQ(stored(0, 0, 0), masterVolume);
    EXPECT_TRUE(core->port.written.isEmpty());
    EXPECT_TRUE(announced.isEmpty());
}

} // namespace
