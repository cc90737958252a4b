/*
 * Tests the remote-control manager against the surface fixture. The areas covered are building
 * from both data trees, delivery of window requests across threads, what InitSet resets in
 * stand-alone and plug-in mode, and the refresh countdown driven by timer ticks. Further tests
 * cover the MIDI it writes or withholds, key lookup by note, writes racing a port disconnection,
 * and what destruction sends. Most tests build the fixture's map, take its manager, and compare
 * the simulator's written messages with the manager's key table and probe state.
 */
#include "DefinitionVariant.h"
#include "QtWarnings.h"
#include "RemoteCtrlMngProbe.h"
#include "SurfaceFixture.h"

#include <QMutex>
#include <QObject>
#include <QThread>

#include <atomic>
#include <thread>

namespace {

// Receives the window requests and notes the thread each arrived on.
class WindowReceiver : public QObject {
    Q_OBJECT
public:
    // Filled in step: entry i of threads is the thread that delivered requests[i], which is stored
    // as display, route and previous.
    QList<QThread*> threads;
    QList<QList<int>> requests;
public slots:
    void internalOpenGuiWindow(int display, int route, int previous)
    {
        threads.append(QThread::currentThread());
        requests.append({display, route, previous});
    }
};

const QString kDataTree = QStringLiteral(VORN_DATA_DIR);

} // namespace

// ---- Building ---------------------------------------------------------------------------------

class RemoteBuild : public SurfaceFixture, public ::testing::WithParamInterface<QString> {};

TEST_P(RemoteBuild, RemoteCtrlMng_BothMapsBuildWithoutBoxesAndConnectByName)
{
    ASSERT_TRUE(build(GetParam()));
    EXPECT_TRUE(reporter.boxes.isEmpty());
    EXPECT_TRUE(reporter.criticals.isEmpty());
    EXPECT_EQ(manager()->GetPrmCtrl(), multi());
    EXPECT_EQ(manager()->VoiceBanks(), memory->GetVoiceBanks());
    EXPECT_NE(0, manager()->TimerId());
    // The voice map's manager is never set up: it holds no timer.
    EXPECT_EQ(0, memory->GetVoicePrmCtrl()->GetRemoteCtrlMng()->TimerId());

    WindowReceiver receiver;
    // The leading "2" is the form Qt's SIGNAL macro produces, so this connection by name succeeds
    // only if the manager declares openGuiWindow with exactly three int parameters.
    EXPECT_TRUE(QObject::connect(manager(), "2openGuiWindow(int,int,int)", &receiver,
                                 SLOT(internalOpenGuiWindow(int,int,int))));
}

INSTANTIATE_TEST_SUITE_P(Trees, RemoteBuild, ::testing::Values(QStringLiteral("prmctrl"), kDataTree));

// The Qt-side receiver lives on the GUI thread; a request raised on the surface's MIDI thread
// must still reach it there and then, so that it can post it on by itself.
TEST_F(SurfaceFixture, RemoteCtrlMng_WindowRequestReachesTheReceiverOnTheRaisingThread)
{
    ASSERT_TRUE(build(QStringLiteral("prmctrl")));
    WindowReceiver receiver;
    memory->connectRemoteNotifier(&receiver, SLOT(internalOpenGuiWindow(int,int,int)));

    QThread* midiThread = nullptr;
    // A plain std::thread plays the MIDI thread, and QThread::currentThread() gives it a QThread
    // object of its own, distinct from the receiver's.
    std::thread midi([&] {
        midiThread = QThread::currentThread();
        emit manager()->openGuiWindow(17, 2, -1);
    });
    midi.join();

    ASSERT_EQ(1, receiver.requests.size());
    EXPECT_EQ(QList<int>({17, 2, -1}), receiver.requests.first());
    // Matching the raising thread shows a direct call: a queued delivery would run on the
    // receiver's thread, and only once its events were processed.
    EXPECT_EQ(midiThread, receiver.threads.first());
}

// ---- InitSet ----------------------------------------------------------------------------------

struct ModeCase {
    // hostNotify is the input; surfaceReady, remoteOn and plugIn are the flags InitSet must derive
    // from it.
    const char* name;
    int hostNotify;
    int surfaceReady;
    int remoteOn;
    int plugIn;
};

class RemoteInitSet : public SurfaceFixture, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(RemoteInitSet, RemoteCtrlMng_InitSetSetsUpFlagsPartsAndMaster)
{
    const ModeCase& mode = GetParam();
    ASSERT_TRUE(build(QStringLiteral("prmctrl"))); // its definition has two banks
    RemoteCtrlMngProbe::disturb(*manager());
    multi()->SetHostNotifyFlag(mode.hostNotify);
    const int firstTimer = manager()->TimerId();

    initSetAgain();

    EXPECT_EQ(mode.surfaceReady, manager()->SurfaceReady());
    EXPECT_EQ(mode.remoteOn, manager()->RemoteOn());
    EXPECT_EQ(mode.plugIn, manager()->PlugInMode());
    const std::vector<PART_INFO> parts = manager()->Parts();
    ASSERT_EQ(16u, parts.size());
    // A ready surface takes its fader positions from their parameters, 0 for one that cannot be read.
    const auto position = [&](int element, int part, int parameter) {
        const QByteArray address = QByteArray().append(char(element)).append(char(part)).append(char(parameter));
        _RCPARAM_INFO info;
        info.address = reinterpret_cast<const uint8_t*>(address.constData());
        QString text;
        return manager()->GetParam(&info, text, 1, 0) ? info.value * 1023 / 127 : 0;
    };
    for (int p = 0; p < 16; ++p) {
        const PART_INFO& part = parts[size_t(p)];
        EXPECT_EQ(0, part.solo);
        EXPECT_EQ(127, part.mute);
        EXPECT_EQ(mode.surfaceReady ? position(0x37, p, 0x0D) : 400, part.fader);
        EXPECT_EQ(0, part.moved);
    }
    EXPECT_EQ(mode.surfaceReady ? position(0, 0, 0) : 508, manager()->MasterFader());
    EXPECT_TRUE(RemoteCtrlMngProbe::startState(*manager()));
    // The timer runs in both modes, and it is a new one.
    EXPECT_NE(0, manager()->TimerId());
    EXPECT_NE(firstTimer, manager()->TimerId());
    EXPECT_TRUE(reporter.boxes.isEmpty());
}

// Stand-alone has no host notification and a ready, remote-on surface; plug-in reverses all four
// values.
INSTANTIATE_TEST_SUITE_P(Modes, RemoteInitSet,
                         ::testing::Values(ModeCase{"Standalone", 0, 1, 1, 0}, ModeCase{"PlugIn", 1, 0, 0, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SurfaceFixture, RemoteCtrlMng_InitSetRestoresTheInitialRouteUpToItsEndMark)
{
    DefinitionVariant definition = DefinitionVariant::fixture(QStringLiteral("prmctrl/WQEDITOR/PIREL-VORN/ZK9.tpr"));
    // Overrides the initial route of the fixture definition with "2-1", which must come back as
    // route bytes 2 and 1 followed by the end mark.
    definition.set("InitDispWindowTree", "0", "2-1");
    ASSERT_TRUE(build(QStringLiteral("prmctrl"), {{QStringLiteral("ZK9.tpr"), definition.bytes()}}));
    RemoteCtrlMngProbe::disturb(*manager());

    initSetAgain();

    RouteBytes expected{}; // nothing after the end mark is kept
    expected[0] = 2;
    expected[1] = 1;
    expected[2] = kRouteEnd;
    EXPECT_EQ(expected, RemoteCtrlMngProbe::currentRoute(*manager()));
}

TEST_F(SurfaceFixture, RemoteCtrlMng_RepeatedInitSetReleasesThePreviousTables)
{
    ASSERT_TRUE(build(QStringLiteral("prmctrl")));
    const size_t read = RemoteCtrlMngProbe::tableEntries(*manager());
    // fillTables grows the tables past what the definition yields, so an unchanged count after
    // initSetAgain shows the extra entries were released rather than kept.
    RemoteCtrlMngProbe::fillTables(*manager());
    ASSERT_NE(read, RemoteCtrlMngProbe::tableEntries(*manager()));

    initSetAgain();

    // Only what the definition holds remains (the leak check sees whether the forms and the tree
    // went with the rest).
    EXPECT_EQ(read, RemoteCtrlMngProbe::tableEntries(*manager()));
    EXPECT_EQ(nullptr, manager()->VoiceBanks());
}

// A settings reset that cannot read the definition any more leaves the manager inert: the timer of
// the definition before it must not keep ticking.
TEST_F(SurfaceFixture, RemoteCtrlMng_FailedRepeatedInitSetStopsTheRunningTimer)
{
    ASSERT_TRUE(build(QStringLiteral("prmctrl")));
    ASSERT_NE(0, manager()->TimerId());

    // The directory does not exist, so the definition cannot be read and the set-up fails with a
    // message box.
    manager()->InitSet(multi(), 1, dir.filePath(QStringLiteral("no-surface-here")));

    EXPECT_EQ(0, manager()->TimerId());
    ASSERT_FALSE(reporter.boxes.isEmpty());
    EXPECT_EQ(QStringLiteral("RemoteCtrl-MakeList"), reporter.boxes.last().caption);
}

// ---- Timer ------------------------------------------------------------------------------------

struct CountdownCase {
    const char* name;
    // ms is the time asked of StartRefreshTimer, or -1 to use displayTime instead. firingTick is
    // the countdown it must start at: 1500 gives 15, while 50, and also a display time of 0, fire
    // on the next tick.
    int ms;
    int displayTime;
    int firingTick;
};

class RemoteCountdown : public SurfaceFixture, public ::testing::WithParamInterface<CountdownCase> {};

TEST_P(RemoteCountdown, RemoteCtrlMng_RefreshFiresOnItsTickAndClearsThePendingFlags)
{
    const CountdownCase& test = GetParam();
    ASSERT_TRUE(build(QStringLiteral("prmctrl")));
    CRemoteCtrlMng* mng = manager();
    RemoteCtrlMngProbe::setDisplayTime(*mng, test.displayTime);
    const int id = mng->TimerId();

    mng->StartRefreshTimer(1, test.ms);
    EXPECT_EQ(test.firingTick, mng->RefreshCountdown());
    // After firingTick - 1 ticks (14 of 15, for example) the countdown stands at 1 and the refresh
    // has not run, so flag 1 is still pending.
    for (int i = 1; i < test.firingTick; ++i)
        tick(mng, id);
    EXPECT_EQ(1ul, mng->PendingRefreshFlags());
    // The firing tick runs the refresh, clears every pending flag and leaves the countdown at 0.
    // Later ticks take it to -1, where it stays until the next start.
    tick(mng, id);
    EXPECT_EQ(0ul, mng->PendingRefreshFlags());
    EXPECT_EQ(0, mng->RefreshCountdown());
    tick(mng, id);
    EXPECT_EQ(-1, mng->RefreshCountdown());
    tick(mng, id);
    EXPECT_EQ(-1, mng->RefreshCountdown());
}

// With ms -1 the display time decides, and a display time of 0 still fires, on the next tick, like
// an explicit 50 ms.
INSTANTIATE_TEST_SUITE_P(Times, RemoteCountdown,
                         ::testing::Values(CountdownCase{"Ms50NextTick", 50, 0, 1},
                                           CountdownCase{"Ms1500", 1500, 0, 15},
                                           CountdownCase{"DisplayTime1500", -1, 1500, 15},
                                           CountdownCase{"NoDisplayTime", -1, 0, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SurfaceFixture, RemoteCtrlMng_SecondStartRestartsTheCountAndOtherTimersAreIgnored)
{
    ASSERT_TRUE(build(QStringLiteral("prmctrl")));
    CRemoteCtrlMng* mng = manager();
    const int id = mng->TimerId();

    mng->StartRefreshTimer(1, 1500);
    for (int i = 0; i < 10; ++i)
        tick(mng, id);
    // Ten ticks have brought the first start down to 5. The second start resets the count to 15
    // and adds flag 2 to the pending flag 1, giving 3, and a tick carrying any other timer id
    // leaves the count alone.
    mng->StartRefreshTimer(2, 1500);
    EXPECT_EQ(15, mng->RefreshCountdown());
    tick(mng, id + 1000);
    EXPECT_EQ(15, mng->RefreshCountdown());
    for (int i = 0; i < 14; ++i)
        tick(mng, id);
    EXPECT_EQ(3ul, mng->PendingRefreshFlags());
    tick(mng, id);
    EXPECT_EQ(0ul, mng->PendingRefreshFlags());
}

// A manager built on a host's thread still ticks on the GUI thread; after a second set-up only
// the new timer counts.
TEST_F(SurfaceFixture, RemoteCtrlMng_InitSetOnAWorkerTicksOnTheGuiThread)
{
    QtWarnings warnings;
    ASSERT_TRUE(installModuleTree(dir, QStringLiteral("prmctrl")));
    RecordingPortProxy port1;
    std::unique_ptr<CPrmCtrl> map;
    // The map and its manager are created on a std::thread, yet the manager must belong to the
    // application's thread.
    std::thread host([&] {
        map = std::make_unique<CPrmCtrl>();
        map->CreatePrmCtrl(0);
        map->SetMIDI(&port1, 1);
    });
    host.join();
    ASSERT_TRUE(map);
    CRemoteCtrlMng* mng = map->GetRemoteCtrlMng();
    EXPECT_EQ(QCoreApplication::instance()->thread(), mng->thread());

    // The timer need not be running when CreatePrmCtrl returns, so the test waits with runUntil
    // for a nonzero id.
    ASSERT_TRUE(runUntil([&] { return mng->TimerId() != 0; }));
    const int first = mng->TimerId();
    mng->StartRefreshTimer(1, 100);
    EXPECT_TRUE(runUntil([&] { return mng->PendingRefreshFlags() == 0; }));

    // A second InitSet from yet another thread replaces the timer. Afterwards a tick with the old
    // id is ignored, and only the new id counts down, from 15 to 14.
    std::thread reset([&] { mng->InitSet(map.get(), 1, dir.filePath(QStringLiteral("WQEDITOR/PIREL-VORN"))); });
    reset.join();
    ASSERT_TRUE(runUntil([&] { return mng->TimerId() != first; }));
    mng->StartRefreshTimer(1, 1500);
    tick(mng, first);
    EXPECT_EQ(15, mng->RefreshCountdown());
    tick(mng, mng->TimerId());
    EXPECT_EQ(14, mng->RefreshCountdown());

    map.reset();
    EXPECT_TRUE(warnings.taken().isEmpty()) << warnings.taken().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(reporter.boxes.isEmpty());
}

// ---- Writes -------------------------------------------------------------------------------------

TEST_F(SurfaceFixture, RemoteCtrlMng_WritesReachTheSurfaceAsOneMessageEach)
{
    ASSERT_TRUE(build(QStringLiteral("prmctrl")));
    CRemoteCtrlMng* mng = manager(); // its keys are the definition's, on the simulator's notes
    const qsizetype from = surface.written().size(); // after the refresh of the port's association

    // 0xE3 is a MIDI pitch-bend status on channel index 3, which the simulator shows as motor 3 at
    // 515.
    mng->SendChMessage(0xE3, 0x38, 0x40);
    const char lcd[] = "\xF0\x43\x10\x3E\x0E\x60\x40" "64" "\xF7";
    // Ten bytes: the whole literal up to and including the closing 0xF7, which the simulator shows
    // as "64" at the start of row 1.
    mng->SendLongMessage(lcd, 10);
    // Key 41 goes out as a note-on, 0x90, on the key's note 0x29 with the value as velocity, and
    // its ledValue is recorded.
    mng->SendLedMsg(41, 0x7F);
    mng->SendLedMsg(61, 0x7F); // past the key table
    // Neither index 61 nor -1 writes anything: only three messages are expected.
    mng->SendLedMsg(-1, 0x7F);

    const QList<QByteArray> expected = {QByteArray("\xE3\x38\x40", 3), QByteArray(lcd, 10),
                                        QByteArray("\x90\x29\x7F", 3)};
    EXPECT_EQ(expected, surface.written().mid(from));
    EXPECT_EQ(515, surface.motor(3));
    EXPECT_EQ(QByteArray("64"), surface.row(1).left(2));
    EXPECT_EQ(0x7F, surface.led(41));
    EXPECT_EQ(0x7F, RemoteCtrlMngProbe::keys(*mng)[41].ledValue);
}

TEST_F(SurfaceFixture, RemoteCtrlMng_WithoutASurfacePortOnlyTheBookkeepingChanges)
{
    ASSERT_TRUE(build(QStringLiteral("prmctrl")));
    CRemoteCtrlMng* mng = manager();
    const qsizetype from = surface.written().size();

    // With MIDI suppressed, or with no port on slot 1, the LED writes still record ledValue but
    // nothing reaches the surface.
    multi()->SuppressMIDI(true);
    mng->SendLedMsg(8, 0x7F);
    multi()->SuppressMIDI(false);
    multi()->SetMIDI(nullptr, 1);
    mng->SendLedMsg(9, 0x7F);
    mng->SendChMessage(0x90, 0x09, 0x00);

    EXPECT_EQ(from, surface.written().size());
    EXPECT_EQ(0x7F, RemoteCtrlMngProbe::keys(*mng)[8].ledValue);
    EXPECT_EQ(0x7F, RemoteCtrlMngProbe::keys(*mng)[9].ledValue);
}

TEST(RemoteCtrlMngAlone, RemoteCtrlMng_NotSetUpSendsNothing)
{
    RecordingPortProxy port;
    // Without set-up the manager writes nothing, even with a port on slot 1 and a known key. It
    // also leaves ledValue at 0, starts no refresh and holds no timer.
    CPrmCtrl map; // never built: its manager was never set up
    map.SetMIDI(&port, 1);
    CRemoteCtrlMng* mng = map.GetRemoteCtrlMng();
    RemoteCtrlMngProbe::setKeys(*mng, {0x29});
    mng->SendChMessage(0x90, 0x29, 0x7F);
    mng->SendLedMsg(0, 0x7F);
    mng->StartRefreshTimer(1, 100);
    EXPECT_TRUE(port.written.isEmpty());
    EXPECT_EQ(0, RemoteCtrlMngProbe::keys(*mng)[0].ledValue);
    EXPECT_EQ(0ul, mng->PendingRefreshFlags());
    EXPECT_EQ(0, mng->TimerId());
}

TEST_F(SurfaceFixture, RemoteCtrlMng_KeyLookupsTakeTheFirstKeyOfANote)
{
    ASSERT_TRUE(build(QStringLiteral("prmctrl")));
    CRemoteCtrlMng* mng = manager();
    // Two keys share note 0x4F, so both setters must return index 1, the first, and leave key 2 at
    // 0. Note 0x11 has no key and gives -1, and none of these calls writes to the surface.
    RemoteCtrlMngProbe::setKeys(*mng, {0x10, 0x4F, 0x4F});
    const qsizetype from = surface.written().size();

    EXPECT_EQ(1, mng->SetKeyStatus(0x4F, 0x7F));
    EXPECT_EQ(1, mng->SetLedStatus(0x4F, 0x40));
    EXPECT_EQ(-1, mng->SetKeyStatus(0x11, 0x7F));
    EXPECT_EQ(-1, mng->SetLedStatus(0x11, 0x7F));
    const std::vector<KEY_INFO> keys = RemoteCtrlMngProbe::keys(*mng);
    EXPECT_EQ(0x7F, keys[1].keyValue);
    EXPECT_EQ(0x40, keys[1].ledValue);
    EXPECT_EQ(0, keys[2].keyValue);
    EXPECT_EQ(0, keys[2].ledValue);
    EXPECT_EQ(from, surface.written().size());
}

// A disconnection clears slot 1 on the host's thread and deletes the proxy at once, while the
// timer path may be writing to it.
TEST_F(SurfaceFixture, RemoteCtrlMng_WritesRacingADisconnectionNeverMeetADeletedPort)
{
    ASSERT_TRUE(build(QStringLiteral("prmctrl")));
    // With slot 1 cleared first, the writer thread only ever finds one of the short-lived proxies
    // below or no port. The test passes if 2000 rounds of attach, detach and delete run beside it
    // without a crash.
    multi()->SetMIDI(nullptr, 1);
    CRemoteCtrlMng* mng = manager();
    std::atomic<bool> stop{false};
    std::thread writer([&] {
        while (!stop.load())
            mng->SendChMessage(0x90, 0x29, 0x7F);
    });
    for (int i = 0; i < 2000; ++i) {
        auto* port = new RecordingPortProxy;
        multi()->SetMIDI(port, 1);
        multi()->SetMIDI(nullptr, 1);
        delete port;
    }
    stop = true;
    writer.join();
}

// ---- Destruction --------------------------------------------------------------------------------

class RemoteDestruction : public SurfaceFixture, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(RemoteDestruction, RemoteCtrlMng_DestructionSwitchesTheRemoteLedOffWhenTheSurfaceIsReady)
{
    const ModeCase& mode = GetParam();
    ASSERT_TRUE(build(QStringLiteral("prmctrl")));
    multi()->SetHostNotifyFlag(mode.hostNotify);
    initSetAgain(); // the keys are the definition's
    // A ready surface got its fader positions at the start.
    const qsizetype started = surface.written().size();

    // After the memory image is released, a ready surface must have received exactly a note-on
    // 0x29 at velocity 0, the LED of key 41, and a plug-in surface nothing.
    memory.reset();

    const QList<QByteArray> expected =
        mode.surfaceReady ? QList<QByteArray>{QByteArray("\x90\x29\x00", 3)} : QList<QByteArray>{};
    EXPECT_EQ(expected, surface.written().mid(started));
}

INSTANTIATE_TEST_SUITE_P(Modes, RemoteDestruction,
                         ::testing::Values(ModeCase{"Standalone", 0, 1, 1, 0}, ModeCase{"PlugIn", 1, 0, 0, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

#include "test_remotectrlmng.moc"
