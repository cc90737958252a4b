#include "ShippedMemAPITest.h"

#include <InstrumentPortProxy.h>
#include <SimulatedInstrument.h>

#include <ResultCodes.h>
#include <TestBytes.h>

#include <array>

using namespace ResultCodes;

namespace {

constexpr short kPart = 0x37;
constexpr short kPartVolume = 13;

} // namespace

// ---- Bulk answers on port 0 -------------------------------------------------------------------------

// The instrument on port 0 of the real object: its answer to a multi request, delivered on its own
// thread through MAPI_readMIDIFromPort, ends in the editor's multi.
TEST_F(ShippedMemAPITest, MidiRouting_BulkAnswerOnPortZeroIsStored)
{
    SimulatedInstrument instrument;
    ASSERT_TRUE(instrument.isReady());
    ASSERT_TRUE(instrument.changeMulti());
    InstrumentPortProxy port(instrument, core->api());
    core->multi()->SetMIDI(&port, 0);
    core->voice()->SetMIDI(&port, 0);
    const int expected = instrument.parameter(kPart, 5, 0x0E);
    ASSERT_NE(expected, core->api()->MAPI_getIndParam(kPart, 0x0E, 5, false, nullptr));

    core->api()->MAPI_lock(true);
    core->memory()->requestMultiBulk(nullptr);
    core->api()->MAPI_lock(false);
    ASSERT_TRUE(instrument.waitIdle(60000));

    EXPECT_EQ(expected, core->api()->MAPI_getIndParam(kPart, 0x0E, 5, false, nullptr));
    core->api()->MAPI_lock(true);
    core->multi()->SetMIDI(&core->port, 0);
    core->voice()->SetMIDI(&core->port, 0);
    core->api()->MAPI_lock(false);
}

// ---- Control-surface messages -----------------------------------------------------------------------

class SurfaceRouting : public ShippedMemAPITest {
protected:
    void SetUp() override
    {
        ShippedMemAPITest::SetUp();
        observe(touched, kPart, kPartVolume, 3);
    }
    // The motor fader of channel 3 unless told otherwise.
    int32_t deliver(int port, bool systemExclusive, bool channelMessage, std::array<uint8_t, 3> message = {0xE3, 0x00, 0x40})
    {
        core->api()->MAPI_lock(true);
        const int32_t result =
            core->api()->MAPI_readMIDIFromPort(port, message.data(), 3, systemExclusive, channelMessage);
        core->api()->MAPI_lock(false);
        return result;
    }

    RecordingProxyWidget touched;
};

// A real fader move: the surface sets part 3's volume and names it as the parameter it touched.
TEST_F(SurfaceRouting, MidiRouting_TouchedParameterIsAlertedOnTheWorker)
{
    EXPECT_EQ(kSuccess, deliver(1, false, true));
    flushWorker();
    const QList<RecordingProxyWidget::Call> calls = touched.calls();
    ASSERT_EQ(1, calls.size());
    EXPECT_EQ(1u, calls.first().extra);
    EXPECT_EQ(core->api()->MAPI_memApiTaskObject(nullptr), calls.first().thread);
    // The move itself goes to the tone generator once.
    EXPECT_EQ(1, core->port.written.size());
}

struct DroppedCase {
    const char* name;
    int port;
    bool systemExclusive;
    bool channelMessage;
    bool touching; // the message would touch a parameter, were it taken
};

class SurfaceDropped : public SurfaceRouting, public ::testing::WithParamInterface<DroppedCase> {};

TEST_P(SurfaceDropped, MidiRouting_DroppedMessagesAlertNothing)
{
    // The fader sets part 3's volume where it is taken; an encoder turn the surface does not take
    // maps to no parameter.
    const std::array<uint8_t, 3> message = GetParam().touching ? std::array<uint8_t, 3>{0xE3, 0x00, 0x40}
                                                                : std::array<uint8_t, 3>{0xB0, 0x20, 0x01};
    EXPECT_EQ(kSuccess, deliver(GetParam().port, GetParam().systemExclusive, GetParam().channelMessage, message));
    flushWorker();
    EXPECT_TRUE(touched.calls().isEmpty());
    EXPECT_TRUE(core->port.written.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Surface, SurfaceDropped,
    ::testing::Values(DroppedCase{"UnmappedChannelMessage", 1, false, true, false},
                      DroppedCase{"SystemExclusiveOnPortOne", 1, true, false, true},
                      DroppedCase{"ChannelMessageOnPortZero", 0, false, true, true}),
    [](const ::testing::TestParamInfo<DroppedCase>& info) { return std::string(info.param.name); });

// A memory-API object whose memory image is gone (or never came) drops what arrives.
namespace {
class BareMemAPI : public PirelIMemAPI {
public:
    ~BareMemAPI() override = default;
};
} // namespace

TEST(MidiRoutingBare, MidiRouting_WithoutMemoryImageFails)
{
    BareMemAPI api;
    const uint8_t bytes[3] = {0xE3, 0x00, 0x40};
    EXPECT_EQ(int32_t(0x80000008), api.MAPI_readMIDIFromPort(0, bytes, 3, true, false));
    EXPECT_EQ(int32_t(0x80000008), api.MAPI_readMIDIFromPort(1, bytes, 3, false, true));
    EXPECT_EQ(kSuccess, api.MAPI_readMIDI(bytes, 3, false, true));
    EXPECT_EQ(kSuccess, api.MAPI_writeMIDI(bytes, 3));
}
