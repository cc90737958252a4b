#include "KernelPortSequencer.h"
#include "ManualMIDIClock.h"
#include "ThreadSleeps.h"

#include <CLoopbackMIDIBackend.h>
#include <CMIDIWire.h>
#include <CMPAsyncOutput.h>
#include <CSequencerMIDIBackend.h>
#include <HostIdentifiers.h>
#include <ResultCodes.h>

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <unistd.h>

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

// Holds a thread until the test opens it, and tells the test once a thread waits there.
class Gate {
public:
    void enterAndWait()
    {
        std::unique_lock<std::mutex> lock(m_lock);
        m_entered = true;
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return m_open; });
    }
    void waitEntered()
    {
        std::unique_lock<std::mutex> lock(m_lock);
        m_changed.wait(lock, [this] { return m_entered; });
    }
    void open()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_open = true;
        m_changed.notify_all();
    }
    bool isOpen() const
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_open;
    }

private:
    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_entered = false;
    bool m_open = false;
};

// The host's output over the product's ALSA backend, on a MIDI system that behaves as the kernel's
// port does, with a clock in the test's hands.
struct OutputPacing : ::testing::Test {
    std::shared_ptr<ManualMIDIClock> clock = std::make_shared<ManualMIDIClock>();
    std::shared_ptr<KernelPortSequencer::State> state = std::make_shared<KernelPortSequencer::State>();
    std::shared_ptr<CSequencerMIDIBackend> backend;
    CMPAsyncOutput* output = nullptr;

    // How fast the cables run, in thousandths of nominal.
    virtual int64_t speed() const { return 1000; }

    void SetUp() override
    {
        state->outputs = {kSynth, kDrums};
        state->speed = speed();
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
    void step(int64_t ms) { stepMicros(ms * 1000); }
    void stepMicros(int64_t micros)
    {
        output->settle();
        clock->advance(micros);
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

// The cables here are as slow as the host counts on: what the host thinks carried is carried.
struct OutputPacingSlowCable : OutputPacing {
    int64_t speed() const override { return 980; }
};

TEST_F(OutputPacingSlowCable, ABurstNeverRunsAheadOfTheCableAndEveryByteArrivesInOrder)
{
    // Knob edits and a bulk dump at once, with one message larger than the room ahead of the cable,
    // as large as the port's buffer.
    QByteArray all;
    for (int i = 0; i < 120; ++i) {
        const QByteArray message = sysex(i == 60 ? 4096 : 57, i);
        all += message;
        send(kSynth, message);
    }
    const int64_t cableMs = CMIDIWire::microsFor(all.size()) / 1000;
    for (int64_t ms = 0; ms <= cableMs + 100; ms += 7)
        step(7);

    const KernelPortSequencer::Port synth = port(kSynth);
    EXPECT_TRUE(synth.dropped.isEmpty()) << synth.dropped.size() << " messages dropped";
    EXPECT_TRUE(synth.cut.isEmpty()) << synth.cut.size() << " messages cut";
    EXPECT_EQ(KernelPortSequencer::received(synth), all);
    EXPECT_LE(synth.fullest, CMIDIWire::kBuffer);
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
    EXPECT_EQ(delay(kSynth, 100), CMIDIWire::microsFor(28));
    // A message larger than the room waits for the cable to be empty.
    EXPECT_EQ(delay(kSynth, 4000), CMIDIWire::microsFor(3000));

    // A fourth waits in the host until 928 bytes are carried; until it is handed, nothing is
    // clear, not even a message of no bytes.
    send(kSynth, sysex(1000, 3));
    step(0);
    EXPECT_EQ(port(kSynth).arrived.size(), 3);
    EXPECT_EQ(delay(kSynth, 0), CMIDIWire::microsFor(928));
    // The clock jumps two seconds: the fourth goes at once, and a large message waits for it.
    step(2000);
    EXPECT_EQ(port(kSynth).arrived.size(), 4);
    EXPECT_EQ(delay(kSynth, 4000), CMIDIWire::microsFor(1000));
}

TEST_F(OutputPacing, NoPortHasNothingToWaitFor)
{
    // A sender with no port asks as well: were it told to wait, it would wait for ever. Asked while
    // the output is idle, and while another port's messages wait in the host for their cable.
    const auto noPortDelays = [this] {
        std::vector<int64_t> delays;
        for (const uint32_t length : {0u, 57u, 4000u}) {
            int64_t micros = -1;
            EXPECT_EQ(output->MPSendDelay(0, length, &micros), kSuccess);
            delays.push_back(micros);
        }
        return delays;
    };
    const std::vector<int64_t> none{0, 0, 0};
    EXPECT_EQ(noPortDelays(), none);

    for (int i = 0; i < 10; ++i)
        send(kSynth, sysex(1000, i));
    step(0);
    ASSERT_EQ(port(kSynth).arrived.size(), 3);
    ASSERT_GT(delay(kSynth, 0), 0);
    EXPECT_EQ(noPortDelays(), none);
}

TEST_F(OutputPacing, ARefusedMessageIsCountedForItsPortAndReportedBeforeFlushReturns)
{
    // The last refusal is told only once the test waits in flush(): flush must wait for it.
    const pid_t tester = gettid();
    Gate gate;
    std::atomic<int> reported{0};
    std::atomic<uint32_t> reportedPort{0};
    output->setRefusalListener([&](uint32_t refusedPort) {
        if (reportedPort.exchange(refusedPort) != 0)
            gate.enterAndWait();
        ++reported;
    });
    {
        std::lock_guard<std::mutex> lock(state->lock);
        state->ports[kDrums].refuse = true;
    }
    send(kSynth, sysex(10, 0));
    send(kDrums, sysex(10, 0));
    send(kDrums, sysex(10, 1));
    gate.waitEntered();
    std::atomic<bool> flushing{false};
    std::thread opener([&] {
        while (!gate.isOpen() && !(flushing && waitsOnALock(tester)))
            std::this_thread::yield();
        gate.open();
    });
    flushing = true;
    output->flush();
    EXPECT_EQ(reported.load(), 2);
    gate.open();
    opener.join();

    uint32_t count = 99;
    EXPECT_EQ(output->MPRefusedCount(number(kDrums), &count), kSuccess);
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(output->MPRefusedCount(number(kSynth), &count), kSuccess);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(reportedPort.load(), number(kDrums));
    output->setRefusalListener({});

    // What the system refused took none of the cable's time: only the synth's message is ahead of a
    // cable, and the drums' cable has its whole room.
    EXPECT_EQ(output->pendingBytes(), 10);
    EXPECT_EQ(delay(kDrums, CMIDIWire::kRoom), 0);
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

// ==== A cable slower than nominal ================================================================

// The cables' speed in thousandths of nominal.
class OutputPacingCableRate : public OutputPacing, public ::testing::WithParamInterface<int64_t> {
protected:
    int64_t speed() const override { return GetParam(); }
};

TEST_P(OutputPacingCableRate, AStreamFedWheneverTheDelayAllowsLosesNothing)
{
    // A dump of 57-byte messages, each sent as soon as the output says it would leave at once, for
    // 40 s of cable time: a cable 1 % slow would lose the first at 33 s were the host to count on
    // the nominal rate, one 2 % slow at 16 s.
    QByteArray all;
    for (int i = 0; clock->now() < 40 * 1000000; ++i) {
        const int64_t wait = delay(kSynth, 57);
        if (wait > 0) {
            stepMicros(wait);
            continue;
        }
        all += sysex(57, i);
        send(kSynth, all.right(57));
        output->settle();
    }
    for (int i = 0; i < 200 && output->pendingBytes() > 0; ++i)
        step(10);

    const KernelPortSequencer::Port synth = port(kSynth);
    EXPECT_TRUE(synth.dropped.isEmpty()) << synth.dropped.size() << " messages dropped";
    EXPECT_TRUE(synth.cut.isEmpty()) << synth.cut.size() << " messages cut";
    EXPECT_EQ(KernelPortSequencer::received(synth), all);
    // And the stream ran at the pace the host counts on, not slower.
    EXPECT_GE(all.size(), 40 * 3062);
}

INSTANTIATE_TEST_SUITE_P(Speeds, OutputPacingCableRate, ::testing::Values(1000, 990, 980),
                         [](const ::testing::TestParamInfo<int64_t>& info) {
                             return "At" + std::to_string(info.param / 10) + "Percent";
                         });

// ==== A message longer than the port's buffer ====================================================

struct LongSysEx {
    int size;
    // Else the host refuses it up front.
    bool sent;
};

class OutputPacingLongSysEx : public OutputPacing, public ::testing::WithParamInterface<LongSysEx> {};

TEST_P(OutputPacingLongSysEx, IsWholeAtTheFarEndOrRefusedUpFrontNeverCut)
{
    const LongSysEx length = GetParam();
    const QByteArray message = sysex(length.size, 0);
    const tagMPEVENT event = eventOf(number(kSynth), message);
    EXPECT_EQ(output->MPSendEvents(&event, 1), length.sent ? kSuccess : kFailure);
    for (int i = 0; i < 400; ++i)
        step(10);

    const KernelPortSequencer::Port synth = port(kSynth);
    EXPECT_TRUE(synth.cut.isEmpty()) << synth.cut.size() << " messages cut";
    EXPECT_TRUE(synth.dropped.isEmpty());
    EXPECT_EQ(KernelPortSequencer::received(synth), length.sent ? message : QByteArray());
    EXPECT_EQ(output->pendingBytes(), 0);
}

INSTANTIATE_TEST_SUITE_P(Sizes, OutputPacingLongSysEx,
                         ::testing::Values(LongSysEx{4096, true}, LongSysEx{4097, false}, LongSysEx{8192, false}),
                         [](const ::testing::TestParamInfo<LongSysEx>& info) {
                             return "Of" + std::to_string(info.param.size) + "Bytes";
                         });

// ==== The refusal listener ========================================================================

namespace {

// One output port whose system holds every send at a gate and then refuses it.
class GateBackend : public IMIDIBackend {
public:
    QVector<Port> ports(bool output) const override
    {
        if (!output)
            return {};
        return {Port{1, QUuid::fromString(QStringLiteral("{55555555-0000-4000-8000-000000000001}")),
                     QStringLiteral("Gate")}};
    }
    bool send(uint32_t, const QByteArray&) override
    {
        gate.enterAndWait();
        return false;
    }
    Gate gate;
};

} // namespace

TEST(OutputRefusalListener, AListenerReplacedDuringASendNeverRunsAfterwards)
{
    auto backend = std::make_shared<GateBackend>();
    CMPAsyncOutput* output = new CMPAsyncOutput(backend);
    std::atomic<int> before{0};
    std::atomic<int> after{0};
    output->setRefusalListener([&](uint32_t) { ++before; });
    const QByteArray message = sysex(10, 0);
    const tagMPEVENT event = eventOf(1, message);
    ASSERT_EQ(output->MPSendEvents(&event, 1), kSuccess);
    // The send is under way when the listener is replaced; the system then refuses it.
    backend->gate.waitEntered();
    output->setRefusalListener([&](uint32_t) { ++after; });
    backend->gate.open();
    output->flush();

    EXPECT_EQ(before.load(), 0);
    EXPECT_EQ(after.load(), 1);
    output->setRefusalListener({});
    output->Release();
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
