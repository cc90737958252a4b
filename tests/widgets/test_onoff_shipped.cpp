#include "ButtonClicks.h"
#include "EditorWindowStub.h"
#include "ShippedMemAPI.h"

#include <COnOffButton.h>
#include <ResultCodes.h>
#include <StateDisplayWidget.h>
#include <TestBytes.h>

#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

constexpr short kPart = 0x37;
constexpr short kPartVolume = 0x0D;
constexpr short kPartStatus = 1;
constexpr short kMute = 0;
constexpr short kPart5 = 5;
const QString kMuteAddress = QStringLiteral("FEkEditorSwitches/kPartMute");

using ButtonClicks::click;

// A mute button (inverted: on while the part sounds) and a state display of the same address, in
// an editor window over the real memory-API object on a copy of the shipped data, bound for
// part 5 by the object's own tree walk; what the instrument would receive is recorded at port 0.
class ShippedMuteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(core->ready());
        mute = new COnOffButton(&window, "mute");
        mute->setGeometry(10, 10, 31, 10);
        mute->setInvertedLogic(true);
        mute->setNamedAddress(kMuteAddress);
        display = new StateDisplayWidget(&window, "muted");
        display->setGeometry(50, 10, 31, 10);
        display->setNamedAddress(kMuteAddress);
        ASSERT_EQ(ResultCodes::kSuccess, core->api()->MAPI_assignServer(&window, kPart5));
    }
    int stored(short element, short parameter) const
    {
        return core->api()->MAPI_getIndParam(element, parameter, kPart5, false, nullptr);
    }

    std::unique_ptr<ShippedMemAPI> core = std::make_unique<ShippedMemAPI>(QStringLiteral(VORN_DATA_DIR));
    EditorWindowStub window;
    COnOffButton* mute = nullptr;
    StateDisplayWidget* display = nullptr;
};

TEST_F(ShippedMuteTest, MuteOnShippedData_ClickMutesThePartAndAgainSendsTheVolume)
{
    ASSERT_TRUE(mute->m_connected);
    ASSERT_EQ(stored(kPartStatus, kMute), 0);
    EXPECT_TRUE(mute->isChecked()); // sounding
    EXPECT_EQ(display->value(), 0);
    const int volume = stored(kPart, kPartVolume);
    ASSERT_NE(volume, 0);

    click(mute);
    EXPECT_FALSE(mute->isChecked());
    EXPECT_EQ(stored(kPartStatus, kMute), 1);
    ASSERT_EQ(core->port.written.size(), 1);
    // F0 7D 10 5C | 00 01 | address 37 05 0D | value 0 | checksum | F7
    EXPECT_EQ(core->port.written.last().mid(6, 4), bytesOf({0x37, 0x05, 0x0D, 0x00}));
    // The display follows through the worker and the re-posted report.
    ASSERT_TRUE(QTest::qWaitFor([&] { return display->value() == 1; })) << display->value();
    EXPECT_EQ(stored(kPart, kPartVolume), volume); // muting keeps the stored volume

    click(mute);
    EXPECT_TRUE(mute->isChecked());
    EXPECT_EQ(stored(kPartStatus, kMute), 0);
    ASSERT_EQ(core->port.written.size(), 2);
    EXPECT_EQ(core->port.written.last().mid(6, 4), bytesOf({0x37, 0x05, 0x0D, uint8_t(volume)}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return display->value() == 0; })) << display->value();
}

} // namespace
