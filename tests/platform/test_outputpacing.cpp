#include "KernelPortSequencer.h"
#include "ManualMIDIClock.h"

#include <CLoopbackMIDIBackend.h>
#include <CMIDIWire.h>
#include <CMPAsyncOutput.h>
#include <CSequencerMIDIBackend.h>
#include <HostIdentifiers.h>
#include <ResultCodes.h>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

using namespace ResultCodes;

namespace {

const QString kSynth = QStringLiteral("UM-ONE:UM-ONE MIDI 1 24:0");
const QString kDrums = QStringLiteral("MIDISPORT 2x2:MIDISPORT 2x2 MIDI 2 28:1");

// A system-exclusive message of `size` bytes in all whose data bytes count up from `first`.
QByteArray sysex(int size, int first)
{
    QByteArray message(size, '\0');
    message[0] = char(0xF0);
    for (int i = 1; i < size - 1; ++i)
        message[i] = char((first + i) & 0x7F);
    message[size - 1] = char(0xF7);
    return message;
}

tagMPEVENT eventOf(uint32_t port, const QByteArray& message)
{
    tagMPEVENT event;
    event.port = port;
    event.kind = MPEVENT_SYSEX;
    event.sysexData = reinterpret_cast<uint8_t*>(const_cast<char*>(message.constData())) + 1;
    event.length = uint32_t(message.size() - 1);
    return event;
}

// The host's output over the product's ALSA backend, on a MIDI system that behaves as the kernel's
// port does, with a clock in the test's hands.
struct OutputPacing : ::testing::Test {
    std::shared_ptr<ManualMIDIClock> clock = std::make_shared<ManualMIDIClock>();
    std::shared_ptr<KernelPortSequencer::State> state = std::make_shared<KernelPortSequencer::State>();
    std::shared_ptr<CSequencerMIDIBackend> backend;
    CMPAsyncOutput* output = nullptr;

    void SetUp() override
    {
        state->outputs = {kSynth, kDrums};
        backend = std::make_shared<CSequencerMIDIBackend>(std::make_unique<KernelPortSequencer>(state, clock), clock);
        for (const IMIDIBackend::Port& port : backend->ports(true))
            ASSERT_TRUE(backend->acquire(true, port.identifier, QString()));
        output = new CMPAsyncOutput(backend);
    }
    void TearDown() override
    {
        // Whatever is left goes before the output does; the clock is moved on until it has.
        for (int i = 0; i < 100000 && output->pendingBytes() > 0; ++i)
            step(10);
        output->Release();
    }
    uint32_t number(const QString& name) const
    {
        for (const IMIDIBackend::Port& port : backend->ports(true)) {
            if (name.startsWith(port.name))
                return port.number;
        }
        return 0;
    }
    void send(const QString& port, const QByteArray& message)
    {
        const tagMPEVENT event = eventOf(number(port), message);
        ASSERT_EQ(output->MPSendEvents(&event, 1), kSuccess);
    }
    // Moves the clock on and lets the output hand over what may go by then.
    void step(int64_t ms)
    {
        output->settle();
        clock->advanceMs(ms);
        output->settle();
    }
    KernelPortSequencer::Port port(const QString& name)
    {
        std::lock_guard<std::mutex> lock(state->lock);
        return state->ports.value(name);
    }
    int64_t delay(const QString& port, uint32_t length)
    {
        int64_t micros = -1;
        EXPECT_EQ(output->MPSendDelay(number(port), length, &micros), kSuccess);
        return micros;
    }
};

} // namespace

// ==== Pacing to the cable ========================================================================

TEST_F(OutputPacing, ABurstNeverRunsAheadOfTheCableAndEveryByteArrivesInOrder)
{
    // Knob edits and a bulk dump at once, with one message larger than the room ahead of the cable.
    QByteArray all;
    for (int i = 0; i < 120; ++i) {
        const QByteArray message = sysex(i == 60 ? 5000 : 57, i);
        all += message;
        send(kSynth, message);
    }
    const int64_t cableMs = all.size() * 1000 / 3125;
    for (int64_t ms = 0; ms <= cableMs + 100; ms += 7)
        step(7);

    const KernelPortSequencer::Port synth = port(kSynth);
    EXPECT_TRUE(synth.dropped.isEmpty()) << synth.dropped.size() << " messages dropped";
    EXPECT_EQ(KernelPortSequencer::received(synth), all);
    EXPECT_LE(synth.fullest, 5000);
    for (const KernelPortSequencer::Arrival& arrival : synth.arrived) {
        // A message larger than the room goes only into an empty buffer; the others never fill it
        // past the room.
        if (arrival.message.size() > CMIDIWire::kRoom)
            EXPECT_EQ(arrival.held, arrival.message.size());
        else
            EXPECT_LE(arrival.held, CMIDIWire::kRoom);
    }
    // Paced, not slowed: the cable ends within a step of carrying everything.
    EXPECT_LE(synth.arrived.last().at, (cableMs + 8) * 1000);
    EXPECT_EQ(output->pendingBytes(), 0);
}

TEST_F(OutputPacing, TwoPortsArePacedEachToItsOwnCable)
{
    QByteArray bank;
    for (int i = 0; i < 200; ++i) {
        bank += sysex(57, i);
        send(kSynth, bank.right(57));
    }
    const QByteArray note = QByteArray::fromHex("F07D10F7");
    send(kDrums, note);
    step(0);

    // The drums' message is not held behind the synth's dump.
    ASSERT_EQ(port(kDrums).arrived.size(), 1);
    EXPECT_EQ(port(kDrums).arrived.at(0).message, note);
    EXPECT_EQ(delay(kDrums, 100), 0);
    EXPECT_GT(delay(kSynth, 100), 0);
    EXPECT_LE(port(kSynth).fullest, CMIDIWire::kRoom);

    for (int ms = 0; ms < 4000; ms += 10)
        step(10);
    EXPECT_EQ(KernelPortSequencer::received(port(kSynth)), bank);
    EXPECT_TRUE(port(kSynth).dropped.isEmpty());
}

TEST_F(OutputPacing, TheDelayAnswersWhenAMessageWouldLeaveAtOnce)
{
    // An idle port takes a message at once.
    EXPECT_EQ(delay(kSynth, 57), 0);
    for (int i = 0; i < 3; ++i)
        send(kSynth, sysex(1000, i));
    step(0);
    // 3,000 bytes ahead of the cable: room for 72 more.
    EXPECT_EQ(port(kSynth).arrived.size(), 3);
    EXPECT_EQ(delay(kSynth, 72), 0);
    EXPECT_EQ(delay(kSynth, 0), 0);
    // 100 bytes fit once the cable has carried 28 more.
    EXPECT_EQ(delay(kSynth, 100), 28 * CMIDIWire::kMicrosPerByte);
    // A message larger than the room waits for the cable to be empty.
    EXPECT_EQ(delay(kSynth, 4000), 3000 * CMIDIWire::kMicrosPerByte);

    // A fourth waits in the host until 928 bytes are carried; until it is handed, nothing is
    // clear, not even a message of no bytes.
    send(kSynth, sysex(1000, 3));
    step(0);
    EXPECT_EQ(port(kSynth).arrived.size(), 3);
    EXPECT_EQ(delay(kSynth, 0), 928 * CMIDIWire::kMicrosPerByte);
    // The clock jumps two seconds: the fourth goes at once, and a large message waits for it.
    step(2000);
    EXPECT_EQ(port(kSynth).arrived.size(), 4);
    EXPECT_EQ(delay(kSynth, 4000), 1000 * CMIDIWire::kMicrosPerByte);
}

TEST_F(OutputPacing, ARefusedMessageIsCountedForItsPortAndReported)
{
    std::atomic<int> reported{0};
    std::atomic<uint32_t> reportedPort{0};
    output->setRefusalListener([&](uint32_t refusedPort) {
        ++reported;
        reportedPort = refusedPort;
    });
    {
        std::lock_guard<std::mutex> lock(state->lock);
        state->ports[kDrums].refuse = true;
    }
    send(kSynth, sysex(10, 0));
    for (int i = 0; i < 3; ++i)
        send(kDrums, sysex(10, i));
    output->flush();

    uint32_t count = 99;
    EXPECT_EQ(output->MPRefusedCount(number(kDrums), &count), kSuccess);
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(output->MPRefusedCount(number(kSynth), &count), kSuccess);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(reported.load(), 3);
    EXPECT_EQ(reportedPort.load(), number(kDrums));
    output->setRefusalListener({});
}

TEST_F(OutputPacing, GivingUpDropsWhatWaitsAndSaysWhatItWas)
{
    for (int i = 0; i < 10; ++i)
        send(kSynth, sysex(1000, i));
    send(kDrums, sysex(20, 0));
    step(0);
    // Three of the synth's messages are ahead of its cable; seven wait in the host.
    const QVector<CMPAsyncOutput::Dropped> dropped = output->drop();
    ASSERT_EQ(dropped.size(), 1);
    EXPECT_EQ(dropped.at(0).port, number(kSynth));
    EXPECT_EQ(dropped.at(0).messages, 7);
    EXPECT_EQ(dropped.at(0).bytes, 7000);
    // What is ahead of the cables stays: the synth's three and the drums' one.
    EXPECT_EQ(output->pendingBytes(), 3020);
}

TEST(OutputPacingLoopback, PortsWithoutACableTakeEverythingAtOnce)
{
    auto loopback = std::make_shared<CLoopbackMIDIBackend>();
    EXPECT_EQ(loopback->wireClock(), nullptr);
    CMPAsyncOutput* output = new CMPAsyncOutput(loopback);
    const uint32_t port = loopback->ports(true).at(0).number;
    QByteArray all;
    for (int i = 0; i < 400; ++i) {
        const QByteArray message = sysex(1000, i);
        all += message;
        const tagMPEVENT event = eventOf(port, message);
        ASSERT_EQ(output->MPSendEvents(&event, 1), kSuccess);
        int64_t micros = -1;
        EXPECT_EQ(output->MPSendDelay(port, 4000, &micros), kSuccess);
        EXPECT_EQ(micros, 0);
    }
    // No clock runs here: without pacing the whole 400 KB is handed over at once.
    output->flush();
    QByteArray sent;
    for (const CLoopbackMIDIBackend::Sent& message : loopback->sent())
        sent += message.message;
    EXPECT_EQ(sent, all);
    output->Release();
}
