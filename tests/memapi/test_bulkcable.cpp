#include "ShippedMemAPITest.h"

#include "CabledPort.h"
#include "PortlessPort.h"
#include "FakePrefsQuery.h"
#include "RecordingProgressHandler.h"

#include <CBulk.h>
#include <CMIDIWire.h>
#include <TotalRecall.h>

#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// The bulk transmit list's entry with both normal user banks and the drum user bank.
constexpr int kAllUserBanks = 2;
// What the modelled cable, at the nominal rate, needs for the room the host keeps ahead of it.
constexpr int64_t kRoomMicros = CMIDIWire::kRoom * 1000000 / KernelPortSequencer::kNominalBytesPerSecond;

struct Transmit {
    const char* name;
    // The bulk transmit list's entry; -1: the multi.
    int entry;
    // The bulk interval, milliseconds; a fresh installation sends with 0.
    int interval;
};

QByteArray joined(const QList<QByteArray>& messages)
{
    QByteArray all;
    for (const QByteArray& message : messages)
        all += message;
    return all;
}

// The real object on the shipped data with the tone generator behind a real MIDI cable: the
// host's output and ALSA backend over a port that behaves as the kernel's, on a clock the test
// moves exactly as long as each bulk-timer wait.
class CableTransmitTest : public ShippedMemAPITest {
protected:
    void useCable(int interval)
    {
        prefs.values[IPrefsQuery::kDumpTransmitInterval] = interval;
        ASSERT_EQ(core->api()->MAPI_associate(&cabled, &prefs, 0, nullptr), 0);
    }
    void TearDown() override { core->api()->MAPI_associate(nullptr, nullptr, 0, nullptr); }

    PirelIMemAPIQObject* q() const { return core->qobject(); }
    QTimer* timer() const { return q()->bulkTimerObject(); }
    void start(const Transmit& transmit)
    {
        if (transmit.entry < 0)
            q()->sendMultiBulk();
        else
            q()->sendUserVoiceBulk(transmit.entry);
    }
    // Runs the bulk timer as the event loop would, the clock moved on by each wait the timer was
    // armed with, until the timer stops or `stop` says so after a tick. Answers the clock's time of
    // the progress's 100, -1 when none came.
    int64_t runOnTheCable(const std::function<bool()>& stop = {})
    {
        int64_t done = -1;
        const auto connection = QObject::connect(q(), &PirelIMemAPIQObject::bulkProgressChanged, q(), [&](int p) {
            if (p >= 100 && done < 0)
                done = cabled.clock->now();
        });
        for (int ticks = 0; timer()->isActive() && ticks < 200000; ++ticks) {
            const int ms = timer()->interval();
            timer()->stop();
            cabled.advanceMs(ms);
            q()->bulkTimer();
            if (stop && stop())
                break;
        }
        QObject::disconnect(connection);
        return done;
    }

    FakePrefsQuery prefs;
    CabledPort cabled;
};

class CableTransmitEndTest : public CableTransmitTest, public ::testing::WithParamInterface<Transmit> {};

} // namespace

// ==== A transmit on a real cable ==================================================================

TEST_P(CableTransmitEndTest, LosesNothingAndEndsOnlyWhenTheInstrumentHasAlmostAll)
{
    const Transmit transmit = GetParam();
    // What the transmit sends where nothing paces it.
    ASSERT_EQ(core->api()->MAPI_associate(&core->port, &prefs, 0, nullptr), 0);
    prefs.values[IPrefsQuery::kDumpTransmitInterval] = 0;
    start(transmit);
    while (timer()->isActive()) {
        timer()->stop();
        q()->bulkTimer();
    }
    const QList<QByteArray> unpaced = core->port.written;
    ASSERT_GT(unpaced.size(), 20);

    useCable(transmit.interval);
    start(transmit);
    const int64_t done = runOnTheCable();

    // Every message, byte for byte and in order, as without the cable.
    EXPECT_EQ(cabled.written, unpaced);
    const KernelPortSequencer::Port cable = cabled.cable();
    EXPECT_TRUE(cable.dropped.isEmpty()) << cable.dropped.size() << " messages dropped";
    EXPECT_TRUE(cable.cut.isEmpty()) << cable.cut.size() << " messages cut";
    EXPECT_EQ(KernelPortSequencer::received(cable), joined(unpaced));
    EXPECT_LE(cable.fullest, CMIDIWire::kRoom);

    // The end comes once no more than the buffer ahead of the cable is still on its way.
    ASSERT_GE(done, 0) << "no end was reported";
    const int64_t end = cable.arrived.last().at;
    EXPECT_LE(end - done, kRoomMicros) << "ended " << (end - done) / 1000 << " ms before the cable";
    // And the cable was kept busy: at 0 ms close to the floor of the rate the host paces for, with
    // the interval no slower than its pauses or that floor, whichever is slower.
    const int64_t floor = CMIDIWire::microsFor(joined(unpaced).size());
    const int64_t paused = int64_t(unpaced.size() - 1) * transmit.interval * 1000;
    EXPECT_LE(end, std::max(floor, paused) * 102 / 100 + 50000)
        << "cable floor " << floor / 1000 << " ms, pauses " << paused / 1000 << " ms, took " << end / 1000 << " ms";
}

INSTANTIATE_TEST_SUITE_P(Transmits, CableTransmitEndTest,
                         ::testing::Values(Transmit{"multiFresh", -1, 0}, Transmit{"multiAt15", -1, 15},
                                           Transmit{"allUserBanksFresh", kAllUserBanks, 0},
                                           Transmit{"allUserBanksAt15", kAllUserBanks, 15}),
                         [](const ::testing::TestParamInfo<Transmit>& info) { return info.param.name; });

TEST_F(CableTransmitTest, StopPartWayEndsTheDumpThereWithoutAnEnd)
{
    useCable(0);
    start({"", kAllUserBanks, 0});
    const int64_t done = runOnTheCable([this] { return cabled.written.size() >= 500; });
    q()->stopBulkRequest();
    const int written = int(cabled.written.size());
    runOnTheCable();
    EXPECT_EQ(done, -1);
    EXPECT_EQ(int(cabled.written.size()), written);
    // What was handed over still arrives whole; nothing follows it.
    cabled.advanceMs(2000);
    const KernelPortSequencer::Port cable = cabled.cable();
    EXPECT_TRUE(cable.dropped.isEmpty());
    EXPECT_TRUE(cable.cut.isEmpty());
    EXPECT_EQ(KernelPortSequencer::received(cable), joined(cabled.written));
}

TEST_F(CableTransmitTest, RefusedMessagesAreToldBeforeTheEnd)
{
    useCable(0);
    QList<QPair<QString, int>> told;
    QObject::connect(q(), &PirelIMemAPIQObject::bulkSendErrorOccurred, q(),
                     [&](int refused) { told.append({QStringLiteral("refused"), refused}); });
    QObject::connect(q(), &PirelIMemAPIQObject::bulkProgressChanged, q(), [&](int percent) {
        if (percent >= 100)
            told.append({QStringLiteral("end"), percent});
    });
    start({"", -1, 0});
    // The system refuses three messages along the way.
    runOnTheCable([this] { return cabled.written.size() >= 5; });
    cabled.advanceMs(0);
    cabled.refuse(true);
    runOnTheCable([this] { return cabled.written.size() >= 8; });
    cabled.advanceMs(0);
    cabled.refuse(false);
    runOnTheCable();
    const QList<QPair<QString, int>> expected = {{QStringLiteral("refused"), 3}, {QStringLiteral("end"), 100}};
    EXPECT_EQ(told, expected);
    EXPECT_EQ(cabled.refusedCount(), 3u);

    // The next transmit counts only its own.
    told.clear();
    start({"", -1, 0});
    runOnTheCable();
    EXPECT_EQ(told, (QList<QPair<QString, int>>{{QStringLiteral("end"), 100}}));
}

// ==== A recall upload on a real cable =============================================================

TEST_F(CableTransmitTest, RecallUploadWithRefusedMessagesFailsAndSaysHowMany)
{
    const QUuid ports[2] = {QUuid::fromString(QStringLiteral("{44444444-0000-4000-8000-000000000001}")),
                            QUuid::fromString(QStringLiteral("{44444444-0000-4000-8000-000000000002}"))};
    cabled.selectPorts(ports, 0);
    useCable(0);
    // The system refuses everything; the cable's clock goes on a few milliseconds a turn.
    cabled.refuse(true);
    QTimer clockRuns;
    QObject::connect(&clockRuns, &QTimer::timeout, [this] { cabled.clock->advanceMs(5); });
    clockRuns.start(0);
    RecordingProgressHandler handler;
    ASSERT_EQ(core->api()->MAPI_totalRecall(nullptr, true, 0x1, &handler, nullptr), 0);
    // Qt Test's own checks fail nothing under GoogleTest: the wait is asserted.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !core->api()->recallLogic()->isRunning(); }, 20000));
    clockRuns.stop();

    const QList<RecordingProgressHandler::Progress> progress = handler.progressSnapshot();
    ASSERT_FALSE(progress.isEmpty());
    const unsigned refused = cabled.refusedCount();
    ASSERT_GT(refused, 1u);
    EXPECT_EQ(progress.last().text,
              QStringLiteral("%1 messages did not reach the MIDI port: the instrument did not receive everything.")
                  .arg(refused));
    ASSERT_EQ(handler.errorSnapshot().size(), 1);
    EXPECT_EQ(uint32_t(handler.errorSnapshot().at(0).code), 0x80000008u);
    for (const RecordingProgressHandler::Progress& p : progress)
        EXPECT_FALSE(p.text.startsWith(QStringLiteral("Completed"))) << p.text.toStdString();
}

// ==== A transmit whose messages find no port ======================================================

namespace {

struct PortlessTransmit {
    const char* name;
    // The bulk transmit list's entry; -1: the multi.
    int entry;
    PortlessPort::Out out;
    // Messages that reach the port before it is gone.
    int reachable;
};

class PortlessTransmitTest : public ShippedMemAPITest, public ::testing::WithParamInterface<PortlessTransmit> {
protected:
    void TearDown() override { core->api()->MAPI_associate(nullptr, nullptr, 0, nullptr); }

    PirelIMemAPIQObject* q() const { return core->qobject(); }
    QTimer* timer() const { return q()->bulkTimerObject(); }
    void start(TMIDIProxyInOut& port, int entry)
    {
        ASSERT_EQ(core->api()->MAPI_associate(&port, &prefs, 0, nullptr), 0);
        if (entry < 0)
            q()->sendMultiBulk();
        else
            q()->sendUserVoiceBulk(entry);
    }
    // One tick of the bulk timer, as the event loop gives it once the timer's interval is over.
    void tick()
    {
        timer()->stop();
        q()->bulkTimer();
    }

    FakePrefsQuery prefs;
};

} // namespace

// A message that finds no port ends the transmit there: the rest would find none either, and
// stepping through them at the interval only kept the user waiting for the failure.
TEST_P(PortlessTransmitTest, EndsAtTheFirstMessageThatFindsNoPortAndSaysWhy)
{
    const PortlessTransmit c = GetParam();
    prefs.values[IPrefsQuery::kDumpTransmitInterval] = 100;
    // Everything the transmit writes, on a port that takes it all.
    RecordingPortProxy everything;
    start(everything, c.entry);
    while (timer()->isActive())
        tick();
    const int all = int(everything.written.size());
    ASSERT_GT(all, c.reachable + 1);

    PortlessPort port(c.out, c.reachable);
    QList<int> told;
    QList<int> percents;
    QObject::connect(q(), &PirelIMemAPIQObject::bulkSendErrorOccurred, q(), [&](int missed) { told.append(missed); });
    QObject::connect(q(), &PirelIMemAPIQObject::bulkProgressChanged, q(), [&](int percent) { percents.append(percent); });
    start(port, c.entry);
    int ticks = 0;
    while ((percents.isEmpty() || percents.last() < 100) && ticks <= all) {
        ASSERT_TRUE(timer()->isActive()) << "stalled after " << ticks << " ticks";
        tick();
        ++ticks;
    }
    // The first message went inside the start, each tick sent the next: the tick that met no port
    // was the last.
    EXPECT_EQ(ticks, c.reachable);
    EXPECT_EQ(int(port.written.size()), c.reachable);
    const int expected = c.reachable > 0 ? all - c.reachable
        : c.out == PortlessPort::Out::NotSet            ? CBulk::kNoSendPort
                                                        : CBulk::kSendPortMissing;
    EXPECT_EQ(told, QList<int>{expected});
    // Nothing reported before the end when nothing went; otherwise only what went, never the
    // whole.
    ASSERT_FALSE(percents.isEmpty());
    EXPECT_EQ(percents.last(), 100);
    if (c.reachable == 0) {
        EXPECT_EQ(percents.size(), 1);
    }
    for (int i = 0; i + 1 < percents.size(); ++i)
        EXPECT_LT(percents.at(i), 100) << "report " << i;
}

INSTANTIATE_TEST_SUITE_P(
    Ports, PortlessTransmitTest,
    ::testing::Values(PortlessTransmit{"multiNoPortSet", -1, PortlessPort::Out::NotSet, 0},
                      PortlessTransmit{"multiPortNotAvailable", -1, PortlessPort::Out::NotAvailable, 0},
                      PortlessTransmit{"voiceBulkNoPortSet", 0, PortlessPort::Out::NotSet, 0},
                      PortlessTransmit{"voiceBulkPortNotAvailable", 0, PortlessPort::Out::NotAvailable, 0},
                      PortlessTransmit{"multiPortGonePartWay", -1, PortlessPort::Out::NotAvailable, 10},
                      PortlessTransmit{"voiceBulkPortGonePartWay", 0, PortlessPort::Out::NotAvailable, 100}),
    [](const ::testing::TestParamInfo<PortlessTransmit>& info) { return std::string(info.param.name); });

// A recall upload to a port set but not there fails at its first message, in words.
TEST_F(CableTransmitTest, RecallUploadToAPortNotThereFailsAtOnceInWords)
{
    PortlessPort port(PortlessPort::Out::NotAvailable);
    const QUuid ports[2] = {QUuid::fromString(QStringLiteral("{44444444-0000-4000-8000-000000000003}")),
                            QUuid::fromString(QStringLiteral("{44444444-0000-4000-8000-000000000004}"))};
    port.selectPorts(ports, 0);
    prefs.values[IPrefsQuery::kDumpTransmitInterval] = 100;
    ASSERT_EQ(core->api()->MAPI_associate(&port, &prefs, 0, nullptr), 0);
    RecordingProgressHandler handler;
    ASSERT_EQ(core->api()->MAPI_totalRecall(nullptr, true, 0x1, &handler, nullptr), 0);
    // Ended inside the start: nothing is left for the recall's timer to step through.
    EXPECT_FALSE(core->api()->recallLogic()->isRunning());
    EXPECT_TRUE(port.written.isEmpty());

    const QList<RecordingProgressHandler::Progress> progress = handler.progressSnapshot();
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_EQ(progress.last().text,
              QStringLiteral("The MIDI Out port is not available: the instrument received nothing."));
    ASSERT_EQ(handler.errorSnapshot().size(), 1);
    EXPECT_EQ(uint32_t(handler.errorSnapshot().at(0).code), 0x80000008u);
}
