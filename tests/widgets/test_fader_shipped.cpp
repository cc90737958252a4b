#include "EditorWindowStub.h"
#include "ShippedMemAPI.h"
#include "SyntheticStrips.h"

#include <CFader.h>
#include <ResultCodes.h>
#include <TestBytes.h>

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

constexpr short kPart = 0x37;
constexpr short kPartVolume = 0x0D;
constexpr short kPart5 = 5;

void sendMouse(QWidget* w, QEvent::Type type, const QPoint& at, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, QPointF(at), QPointF(w->mapToGlobal(at)), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &event);
}

// A flipped fader of the part mixer (table id 0) in an editor window over the real memory-API
// object on a copy of the shipped data, bound for part 5 by the object's own tree walk; what the
// instrument would receive is recorded at port 0. Its travel is the volume's range in pixels.
class ShippedFaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(core->ready());
        fader = new CFader(&window, "volume");
        fader->setThumbImage(SyntheticStrips::solidStrip(1, 1, QSize(20, 10)));
        fader->setFlipValues(true);
        fader->setTableId(0);
        const int span = core->memory()->GetIndParamMax(kPart, kPart5, kPartVolume)
                         - core->memory()->GetIndParamMin(kPart, kPart5, kPartVolume);
        fader->setGeometry(10, 10, 20, span + 10);
    }

    void bind(const QString& address)
    {
        fader->setNamedAddress(address);
        ASSERT_EQ(ResultCodes::kSuccess, core->api()->MAPI_assignServer(&window, kPart5));
    }
    int stored() const { return core->api()->MAPI_getIndParam(kPart, kPartVolume, kPart5, false, nullptr); }
    QString displayText(int value) const
    {
        QString text;
        core->memory()->GetDisplayString(kPart, kPart5, kPartVolume, text, value);
        return text;
    }

    std::unique_ptr<ShippedMemAPI> core = std::make_unique<ShippedMemAPI>(QStringLiteral(VORN_DATA_DIR));
    EditorWindowStub window;
    CFader* fader = nullptr;
};

TEST_F(ShippedFaderTest, FaderOnShippedData_StandsAtTheStoredVolumeWithItsText)
{
    QSignalSpy texts(fader, &CFader::textualValueChange);
    bind(QStringLiteral("FEkMixPart/kPartVolume"));

    const int volume = stored();
    EXPECT_EQ(volume, core->memory()->GetIndParam(kPart, kPart5, kPartVolume));
    EXPECT_EQ(fader->value(), volume);
    EXPECT_EQ(fader->minValue(), core->memory()->GetIndParamMin(kPart, kPart5, kPartVolume));
    EXPECT_EQ(fader->maxValue(), core->memory()->GetIndParamMax(kPart, kPart5, kPartVolume));
    // The object's conversions answer non-zero: the flipped linear position.
    EXPECT_EQ(fader->sliderPosition(), fader->maxValue() - volume);
    ASSERT_FALSE(texts.isEmpty());
    EXPECT_FALSE(displayText(volume).isEmpty());
    EXPECT_EQ(texts.last().first().toString(), displayText(volume));
    EXPECT_TRUE(core->port.written.isEmpty());
}

TEST_F(ShippedFaderTest, FaderOnShippedData_DragWritesAndSendsTheVolumeChange)
{
    bind(QStringLiteral("FEkMixPart/kPartVolume"));
    QSignalSpy texts(fader, &CFader::textualValueChange);
    const int before = fader->value();
    ASSERT_LE(before + 10, fader->maxValue());

    const QPoint grab = fader->sliderRect().center();
    QTest::mousePress(fader, Qt::LeftButton, Qt::NoModifier, grab);
    sendMouse(fader, QEvent::MouseMove, grab - QPoint(0, 10), Qt::NoButton, Qt::LeftButton);
    QTest::mouseRelease(fader, Qt::LeftButton, Qt::NoModifier, grab - QPoint(0, 10));

    EXPECT_EQ(fader->value(), before + 10);
    EXPECT_EQ(stored(), before + 10);
    // The press writes the unchanged value, which the object does not send: one message.
    ASSERT_EQ(core->port.written.size(), 1);
    const QByteArray& message = core->port.written.last();
    // F0 7D 10 5C | 00 01 | address 37 05 0D | value | checksum | F7
    EXPECT_EQ(message.mid(6, 3), bytesOf({0x37, 0x05, 0x0D}));
    EXPECT_EQ(uint8_t(message.at(9)), uint8_t(before + 10));
    ASSERT_FALSE(texts.isEmpty());
    EXPECT_EQ(texts.last().first().toString(), displayText(before + 10));
}

TEST_F(ShippedFaderTest, FaderOnShippedData_MisspeltAddressMovesLocallyOnly)
{
    bind(QStringLiteral("FEkMixPart/kPartVolum"));
    EXPECT_EQ(fader->m_connected, 0);
    const int volume = stored();
    QSignalSpy texts(fader, &CFader::textualValueChange);
    fader->setValue(3);
    EXPECT_EQ(stored(), volume);
    EXPECT_TRUE(core->port.written.isEmpty());
    // Unbound, a change announces nothing by itself; asked, the text is the number.
    EXPECT_TRUE(texts.isEmpty());
    fader->emit_textualValueChange();
    ASSERT_FALSE(texts.isEmpty());
    EXPECT_EQ(texts.last().first().toString(), QStringLiteral("3"));
}

} // namespace
