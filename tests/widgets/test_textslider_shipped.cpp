/*
 * Drives a CTextSlider against the real memory-API object over a copy of the shipped data. The
 * fixture binds the slider to the note shift through a named address and the display table, then
 * assigns the server for part 5; after that the slider must report itself connected. The stored()
 * and displayText() helpers read the memory directly, bypassing the slider, to give each test its
 * expected value and text. Anything meant for the instrument is collected in core->port.written,
 * so a test can check whether a message was sent and what it contained.
 */
#include "EditorWindowStub.h"
#include "ShippedMemAPI.h"

#include <CTextSlider.h>
#include <ResultCodes.h>

#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QSignalSpy>

#include <memory>

namespace {

constexpr short kPart5 = 5;

// sendEvent delivers the event synchronously, so the slider has already handled it when this
// returns; the global position is mapped from the widget-local point.
void sendMouse(QWidget* w, QEvent::Type type, const QPoint& at, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, QPointF(at), QPointF(w->mapToGlobal(at)), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &event);
}

// A text slider as the part-detail cells set it (the memory's display table, table id 0) in an
// editor window over the real memory-API object on a copy of the shipped data, bound to the note
// shift of part 5; what the instrument would receive is recorded at port 0.
class ShippedTextSliderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(core->ready());
        slider = new CTextSlider(&window, "noteShift");
        slider->setGeometry(10, 10, 40, 20);
        slider->setUseTableId(true);
        slider->setTableId(0);
        slider->setNamedAddress(QStringLiteral("FEkMixPart/kPartNoteShift"));
        ASSERT_EQ(ResultCodes::kSuccess, core->api()->MAPI_assignServer(&window, kPart5));
        ASSERT_NE(slider->m_connected, 0);
    }

    int stored() const
    {
        // Reads the value held in memory for the slider's element, parameter and channel,
        // independently of the slider itself.
        return core->api()->MAPI_getIndParam(slider->element, slider->parameter, slider->channel, false, nullptr);
    }
    QString displayText(int value) const
    {
        QString text;
        // Note the argument order here, channel before parameter, which differs from
        // MAPI_getIndParam's.
        core->memory()->GetDisplayString(slider->element, slider->channel, slider->parameter, text, value);
        return text;
    }

    std::unique_ptr<ShippedMemAPI> core = std::make_unique<ShippedMemAPI>(QStringLiteral(VORN_DATA_DIR));
    EditorWindowStub window;
    CTextSlider* slider = nullptr;
};

TEST_F(ShippedTextSliderTest, TextSliderOnShippedData_ShowsTheDisplayTextOfTheStoredValue)
{
    slider->forceUpdate();
    EXPECT_EQ(slider->value(), stored());
    EXPECT_FALSE(displayText(stored()).isEmpty());
    EXPECT_EQ(slider->valueText(), displayText(stored()));
    // Reading and showing the stored value must not send anything to the instrument.
    EXPECT_TRUE(core->port.written.isEmpty());
}

TEST_F(ShippedTextSliderTest, TextSliderOnShippedData_DragUpwardWritesSendsAndShows)
{
    const int before = slider->value();
    // Leaves room for the two steps the drag below is expected to add.
    ASSERT_LE(before + 2, slider->maxValue());
    ASSERT_LT(slider->maxValue() - slider->minValue(), 127); // single steps
    QSignalSpy announced(slider, &CTextSlider::valueChanged);

    sendMouse(slider, QEvent::MouseButtonPress, QPoint(20, 10), Qt::LeftButton, Qt::LeftButton);
    sendMouse(slider, QEvent::MouseMove, QPoint(20, 6), Qt::NoButton, Qt::LeftButton);
    // The press at y 10, move to y 6 and release add up to a 4-pixel upward drag, which the test
    // expects to raise the value by exactly 2.
    sendMouse(slider, QEvent::MouseButtonRelease, QPoint(20, 6), Qt::LeftButton, Qt::NoButton);

    EXPECT_EQ(slider->value(), before + 2);
    EXPECT_EQ(stored(), before + 2);
    ASSERT_FALSE(announced.isEmpty());
    EXPECT_EQ(announced.last().at(0).toInt(), before + 2);
    EXPECT_EQ(slider->valueText(), displayText(before + 2));
    EXPECT_NE(slider->valueText(), displayText(before));
    // The whole drag must produce exactly one message, not one per step.
    ASSERT_EQ(core->port.written.size(), 1);
    const QByteArray& message = core->port.written.first();
    // F0 7D 10 5C | 00 01 | address: part, part number, parameter | value | checksum | F7
    EXPECT_EQ(uint8_t(message.at(6)), uint8_t(slider->element));
    EXPECT_EQ(uint8_t(message.at(8)), uint8_t(slider->parameter));
}

TEST_F(ShippedTextSliderTest, TextSliderOnShippedData_ForceUpdateShowsAChangeFromElsewhere)
{
    // The target always differs from the current value: the minimum, or minimum + 1 when the
    // slider already sits at the minimum.
    const int target = slider->value() == slider->minValue() ? slider->minValue() + 1 : slider->minValue();
    // The value is changed behind the slider's back, so only forceUpdate can bring it onto the
    // slider.
    core->api()->MAPI_setIndParam(slider->element, slider->parameter, slider->channel, target, 0,
                                  IMemAPI::kPostNone);
    slider->forceUpdate();
    EXPECT_EQ(slider->value(), target);
    EXPECT_EQ(slider->valueText(), displayText(target));
}

} // namespace
