/*
 * Drives the Qt-side bulk object on the shipped data and checks what it emits for the dialogs.
 * Paced sends are stepped tick by tick through the bulk timer and the recording port. Requests go
 * through a port proxy to a simulated instrument that has its own copy of the data, and those
 * tests wait on the event loop. `Emissions` records every signal together with the thread that
 * emitted it, because a receive reports progress on the delivering thread and completes on the GUI
 * thread. The last tests save the parts' voice parameters, then restore or drop the saved copy.
 */
#include "BulkPacing.h"
#include "FakePrefsQuery.h"
#include "RecordingProxyWidget.h"
#include "ShippedMemAPITest.h"
#include "TreeCopy.h"

#include <CBulk.h>
#include <ImageValues.h>
#include <InstrumentPortProxy.h>
#include <SimulatedInstrument.h>

#include <gtest/gtest.h>

#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QPair>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <ostream>
#include <thread>

namespace {

// Voice category checked after `requestUserVoiceBulk(0)` in the userBank request, over its 128
// voices.
constexpr int16_t kUser1 = 1;
// Category used by `monitorVoice` and by the preset request, whose 32 voices are compared with the
// instrument's.
constexpr int16_t kPresetBank = 3;
// Relative to the data root: `treeWithoutPresetFile` deletes it, and the preset test expects a
// receive to write it again.
const QString kPresetFile = QStringLiteral("WQEditor/PIREL-VORN/PIREL-VORNPRESETS");
// The file whose `[CurNormal]` section `treeWithOneMessageVoiceDump` rewrites.
const QString kVoiceDefinition = QStringLiteral("WQEditor/PIREL-VORN/PIREL-VORN(Voice)/PIREL-VORN.tpm");

// What the Qt-side object emits for the dialogs, with the thread of each emission: a receive
// reports on the thread that delivers the dump.
class Emissions : public QObject {
public:
    // Each connection is direct, so the slot runs on the emitting thread and `record` captures
    // that thread; a queued connection would always log the thread of this object instead.
    explicit Emissions(PirelIMemAPIQObject* q)
    {
        connect(q, &PirelIMemAPIQObject::bulkProgressChanged, this, [this](int p) { record(progress, p); },
                Qt::DirectConnection);
        connect(q, &PirelIMemAPIQObject::bulkRcvErrorOccurred, this, [this](int c) { record(errors, c); },
                Qt::DirectConnection);
        // Stored as 1 or 0 so that all three logs share one type.
        connect(q, &PirelIMemAPIQObject::onDirty, this, [this](bool d) { record(dirty, d ? 1 : 0); },
                Qt::DirectConnection);
    }

    using Log = QList<QPair<int, QThread*>>;
    // Appended from whichever thread emits; tests read these through `read` or `values` so that
    // the copy is taken under the lock.
    Log progress;
    Log errors;
    Log dirty;

    // Returns a copy made under the lock, so the caller can iterate it while another thread goes
    // on appending.
    Log read(const Log& log) const
    {
        QMutexLocker locker(&m_lock);
        return log;
    }
    // Drops the threads and keeps the emitted values in order.
    QList<int> values(const Log& log) const
    {
        QList<int> list;
        for (const auto& entry : read(log))
            list << entry.first;
        return list;
    }
    // Called before each round or request so that earlier emissions don't count.
    void clear()
    {
        QMutexLocker locker(&m_lock);
        progress.clear();
        errors.clear();
        dirty.clear();
    }

private:
    // The single writer of all three logs, serialised with `read` and `clear`.
    void record(Log& log, int value)
    {
        QMutexLocker locker(&m_lock);
        log.append({value, QThread::currentThread()});
    }
    // Mutable so that the const `read` can lock it.
    mutable QMutex m_lock;
};

// The shipped data tree, copied into `folder`.
QString shippedTree(const QTemporaryDir& folder)
{
    // An empty string means the copy failed.
    return copyTree(QStringLiteral(VORN_DATA_DIR), folder.path()) ? folder.path() : QString();
}

// The shipped tree without the preset voices' file: the preset names are missing.
QString treeWithoutPresetFile(const QTemporaryDir& folder)
{
    const QString root = shippedTree(folder);
    // The removal runs only on a copied tree, thanks to `&&`; a removal that fails also yields an
    // empty string.
    return !root.isEmpty() && QFile::remove(QDir(root).filePath(kPresetFile)) ? root : QString();
}

// The shipped tree with a stored-voice dump of a single message: one block without header and
// footer.
QString treeWithOneMessageVoiceDump(const QTemporaryDir& folder)
{
    const QString root = shippedTree(folder);
    QFile file(QDir(root).filePath(kVoiceDefinition));
    if (root.isEmpty() || !file.open(QIODevice::ReadOnly))
        return QString();
    QByteArray text = file.readAll();
    file.close();
    // The section runs from its header to the next blank line. For example, with the header at 100
    // and "\r\n\r\n" at 900, bytes 100 to 899 are replaced and the blank line is kept. A missing
    // header or blank line gives an empty string.
    const qsizetype start = text.indexOf("[CurNormal]");
    const qsizetype end = text.indexOf("\r\n\r\n", start);
    if (start < 0 || end < start || !file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QString();
    text.replace(start, end - start,
                 "[CurNormal]\r\nheader=0,0E0F00,0E0F00,0E0F00\r\nhooter=0,0F0F00,0F0F00,0F0F00\r\n"
                 "BulkControlSend=0\r\nblkSize=25\r\nsize=1\r\n0=0,400000,400000,400000");
    // A short write also yields an empty string.
    return file.write(text) == text.size() ? root : QString();
}

// The real object with a record of what it emits for the dialogs.
class BulkTransferTest : public ShippedMemAPITest {
protected:
    BulkTransferTest() = default;
    // `prepare` builds the data folder that the base fixture runs on, for example
    // `treeWithOneMessageVoiceDump`.
    explicit BulkTransferTest(QString (*prepare)(const QTemporaryDir&))
        : ShippedMemAPITest(prepare)
    {
    }

    void SetUp() override
    {
        ShippedMemAPITest::SetUp();
        // Made after the base setup because it connects to `q()`, which needs `core`.
        emissions = std::make_unique<Emissions>(q());
    }

    PirelIMemAPIQObject* q() const { return core->qobject(); }
    QTimer* timer() const { return q()->bulkTimerObject(); }
    // The observer was shown the memory again on the GUI thread.
    bool calledOnGuiThread(const RecordingProxyWidget& observer) const
    {
        for (const RecordingProxyWidget::Call& call : observer.calls()) {
            if (call.thread == app.thread())
                return true;
        }
        return false;
    }

    std::unique_ptr<Emissions> emissions;
};

// ==== Paced sends ====================================================================================

using BulkSendTest = BulkTransferTest;

TEST_F(BulkSendTest, MultiSend_OneMessagePerTickEachPercentageOnceAndASecondSendCompletes)
{
    QList<QList<QByteArray>> sends;
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        emissions->clear();
        core->port.written.clear();
        q()->sendMultiBulk();
        ASSERT_TRUE(timer()->isActive());
        // With this fixture's preferences, the timer runs at 30 ms.
        EXPECT_EQ(30, timer()->interval());
        // The first message is written inside `sendMultiBulk`, before any tick.
        EXPECT_EQ(1, core->port.written.size());
        // The last tick finds the queue empty and sends the parts' mute and solo state again.
        QList<int> perTick = bulkTickMessages(timer(), core->port);
        ASSERT_GT(perTick.size(), 2);
        perTick.removeLast();
        EXPECT_EQ(QList<int>(perTick.size(), 1), perTick);
        EXPECT_FALSE(timer()->isActive());

        const QList<int> percentages = emissions->values(emissions->progress);
        ASSERT_FALSE(percentages.isEmpty());
        EXPECT_EQ(100, percentages.last());
        // Strictly rising values mean each percentage was reported only once.
        for (int i = 1; i < percentages.size(); ++i)
            EXPECT_LT(percentages.at(i - 1), percentages.at(i)) << "at " << i;
        sends.append(core->port.written);

        // The 100 stopped the request: the engine no longer reaches the object.
        emit core->multi()->GetBulk()->bulkSendProgressChanged(50, 0);
        EXPECT_EQ(percentages, emissions->values(emissions->progress));
    }
    // The second send repeats the first byte for byte, so the 100 left nothing behind that changes
    // it.
    EXPECT_EQ(sends.at(0), sends.at(1));
}

// The preference is read at the start of each send. The -7 step shows that a negative value
// becomes an interval of 0.
TEST_F(BulkSendTest, Sends_ReadTheIntervalAgainEachTimeNegativeAsZero)
{
    FakePrefsQuery prefs;
    core->api()->MAPI_associate(&core->port, &prefs, 0, nullptr);
    struct Step {
        int preference;
        int interval;
        std::function<void()> send;
    };
    const Step steps[] = {
        {12, 12, [this] { q()->sendUserVoiceBulk(0); }},
        {-7, 0, [this] { q()->sendMultiBulk(); }},
        {5, 5, [this] { q()->sendUserVoiceBulk(1); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.preference);
        prefs.values[IPrefsQuery::kDumpTransmitInterval] = step.preference;
        step.send();
        ASSERT_TRUE(timer()->isActive());
        EXPECT_EQ(step.interval, timer()->interval());
        // Stopped and drained so that the next step starts with an idle timer.
        q()->stopBulkRequest();
        runBulkTicks(timer(), core->port);
    }
    // Detaches the local `prefs` before it goes out of scope.
    core->api()->MAPI_associate(nullptr, nullptr, 0, nullptr);
}

// The bulk timer's message goes to the port under the object's lock, as a disconnection holds
// that lock while it takes the ports away: no tick writes while another thread holds it.
TEST_F(BulkSendTest, BulkTimer_WritesOnlyOnceAnotherThreadReleasesTheObjectLock)
{
    q()->sendMultiBulk();
    ASSERT_TRUE(timer()->isActive());
    // Stopped so that the only tick is the explicit `bulkTimer()` call below.
    timer()->stop();

    std::mutex m;
    std::condition_variable changed;
    bool held = false;
    bool ticked = false;
    qsizetype writtenWhileHeld = -1;
    // The holder takes the object lock and then waits up to 300 ms for `ticked`. A tick that
    // respects the lock blocks, so the wait times out with the count unchanged. A tick that
    // ignored the lock would set `ticked` at once, and the holder would see one more message.
    std::thread holder([&] {
        core->api()->MAPI_lock(true);
        std::unique_lock<std::mutex> lock(m);
        held = true;
        changed.notify_all();
        // A tick that ignored the lock would finish and say so at once; one that keeps it waits.
        changed.wait_for(lock, std::chrono::milliseconds(300), [&] { return ticked; });
        writtenWhileHeld = core->port.written.size();
        lock.unlock();
        core->api()->MAPI_lock(false);
    });
    {
        std::unique_lock<std::mutex> lock(m);
        changed.wait(lock, [&] { return held; });
    }
    const qsizetype before = core->port.written.size();
    // Blocks here until the holder releases the object lock.
    q()->bulkTimer();
    {
        std::lock_guard<std::mutex> lock(m);
        ticked = true;
    }
    changed.notify_all();
    holder.join();

    EXPECT_EQ(before, writtenWhileHeld);
    // Once the lock is free, the tick writes exactly one message.
    EXPECT_EQ(before + 1, core->port.written.size());
    q()->stopBulkRequest();
}

// A send restarted after a cancel reports its first percentage, though the cancelled one's last
// report was the same.
struct Send {
    const char* name;
    void (*start)(PirelIMemAPIQObject*);
};

// Lets GoogleTest print the case by its name.
void PrintTo(const Send& send, std::ostream* out)
{
    *out << send.name;
}

class RestartedSendTest : public BulkTransferTest, public ::testing::WithParamInterface<Send> {
protected:
    // Starts the send, runs it to its first report and cancels it there.
    QList<int> firstReport()
    {
        emissions->clear();
        GetParam().start(q());
        QSignalSpy ticks(timer(), &QTimer::timeout);
        while (emissions->read(emissions->progress).isEmpty() && timer()->isActive()) {
            if (!ticks.wait(5000))
                break;
        }
        const QList<int> reports = emissions->values(emissions->progress);
        q()->cancelBulkReceive();
        runBulkTicks(timer(), core->port);
        return reports;
    }
};

TEST_P(RestartedSendTest, ReportsItsFirstPercentageAgain)
{
    // The second run must report the same single value again, so the object may not keep the
    // cancelled send's last percentage.
    const QList<int> first = firstReport();
    ASSERT_EQ(1, first.size());
    EXPECT_GT(first.first(), 0);
    EXPECT_EQ(first, firstReport());
}

// The monitor case sends voice 0 of the preset bank.
INSTANTIATE_TEST_SUITE_P(Sends, RestartedSendTest,
                         ::testing::Values(Send{"multi", [](PirelIMemAPIQObject* q) { q->sendMultiBulk(); }},
                                           Send{"userBank", [](PirelIMemAPIQObject* q) { q->sendUserVoiceBulk(0); }},
                                           Send{"monitor", [](PirelIMemAPIQObject* q) { q->monitorVoice(kPresetBank, 0); }}),
                         [](const auto& info) { return std::string(info.param.name); });

// A voice dump of one message reports nothing but its end, one tick later: each of two dumps in a
// row must still report its 100 and be stopped by it.
class OneMessageDumpTest : public BulkTransferTest {
protected:
    OneMessageDumpTest()
        : BulkTransferTest(treeWithOneMessageVoiceDump)
    {
    }
};

TEST_F(OneMessageDumpTest, EachOfTwoDumpsReportsItsEnd)
{
    for (int16_t voice = 0; voice < 2; ++voice) {
        SCOPED_TRACE(voice);
        emissions->clear();
        core->port.written.clear();
        q()->monitorVoice(kPresetBank, voice);
        ASSERT_EQ(1, core->port.written.size());
        EXPECT_EQ(1, runBulkTicks(timer(), core->port));
        EXPECT_EQ(QList<int>{100}, emissions->values(emissions->progress));
        emit core->voice()->GetBulk()->bulkSendProgressChanged(50, 0);
        EXPECT_EQ(QList<int>{100}, emissions->values(emissions->progress));
    }
}

// ==== Requests answered by the simulated instrument ==================================================

// One request of the dialogs: what the instrument is given first, the request, and whether the
// editor's image then equals the instrument's.
struct Request {
    const char* name;
    // Builds the editor's data folder for this request.
    QString (*tree)(const QTemporaryDir&);
    // Changes the instrument before the request, so the comparison is not between two untouched
    // copies of the same data.
    std::function<void(SimulatedInstrument&)> prepare;
    void (*request)(PirelIMemAPIQObject*);
    // Checked under the object lock once the request has completed.
    std::function<bool(CSynthMemory&, SimulatedInstrument&)> matches;
};

void PrintTo(const Request& request, std::ostream* out)
{
    *out << request.name;
}

// Compares the first `count` voices of `category` and returns false at the first difference; a
// `count` of 0 gives true.
bool voicesMatch(CSynthMemory& editor, SimulatedInstrument& instrument, int16_t category, int16_t count)
{
    for (int16_t v = 0; v < count; ++v) {
        if (ImageValues::voiceOf(editor.GetVoicePrmCtrl(), category, v) != instrument.voice(category, v))
            return false;
    }
    return true;
}

class InstrumentRequestTest : public BulkTransferTest, public ::testing::WithParamInterface<Request> {
protected:
    // The parameter chooses the tree before the base fixture builds its folder.
    InstrumentRequestTest()
        : BulkTransferTest(GetParam().tree)
    {
    }

    void SetUp() override
    {
        BulkTransferTest::SetUp();
        ASSERT_TRUE(m_instrumentData.isValid());
        // The instrument gets its own copy of the shipped data in a separate folder.
        ASSERT_TRUE(copyTree(QStringLiteral(VORN_DATA_DIR), m_instrumentData.path()));
        instrument = std::make_unique<SimulatedInstrument>(m_instrumentData.path());
        ASSERT_TRUE(instrument->isReady());
        port = std::make_unique<InstrumentPortProxy>(*instrument, core->api());
        core->api()->MAPI_associate(port.get(), &prefs, 0, nullptr);
        // Told apart from the completion's own write.
        prefs.values.remove(IPrefsQuery::kPresetVoicesPresent);
        // The element, parameter and part are the same ones the voice-parameter test changes.
        observe(observer, 0x37, 0x0E, 5);
    }

    void TearDown() override
    {
        // Waits for the instrument to finish, then detaches the object. The proxy is destroyed
        // only after that.
        if (instrument) {
            EXPECT_TRUE(instrument->waitIdle(60000));
        }
        if (core)
            core->api()->MAPI_associate(nullptr, nullptr, 0, nullptr);
        port.reset();
    }

    // Completion is taken to be the first `onDirty` emission.
    bool completed() const { return !emissions->read(emissions->dirty).isEmpty(); }

    FakePrefsQuery prefs;
    RecordingProxyWidget observer;

private:
    QTemporaryDir m_instrumentData;

protected:
    std::unique_ptr<SimulatedInstrument> instrument;
    std::unique_ptr<InstrumentPortProxy> port;
};

TEST_P(InstrumentRequestTest, CompletesOnTheGuiThread)
{
    const Request& request = GetParam();
    request.prepare(*instrument);
    ASSERT_FALSE(q()->isDocDirty());
    ASSERT_FALSE(q()->DSL_documentDirty());
    observer.clearCalls();

    request.request(q());
    ASSERT_TRUE(QTest::qWaitFor([this] { return completed(); }, 60000));
    ASSERT_TRUE(instrument->waitIdle(60000));

    const Emissions::Log progress = emissions->read(emissions->progress);
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_EQ(100, progress.last().first);
    // The last progress comes from the delivering thread, not the GUI thread.
    EXPECT_NE(app.thread(), progress.last().second);
    EXPECT_TRUE(emissions->read(emissions->errors).isEmpty());
    const Emissions::Log dirty = emissions->read(emissions->dirty);
    ASSERT_EQ(1, dirty.size());
    EXPECT_EQ(1, dirty.first().first);
    // The single dirty report, with the value 1, is made on the GUI thread.
    EXPECT_EQ(app.thread(), dirty.first().second);
    EXPECT_TRUE(q()->DSL_documentDirty());
    // Written by the completion; `SetUp` removed the key, so a stale value can't pass.
    EXPECT_EQ(1, prefs.values.value(IPrefsQuery::kPresetVoicesPresent, -1).toInt());

    EXPECT_TRUE(calledOnGuiThread(observer));

    // Stopped: neither engine reaches the object any more.
    emit core->multi()->GetBulk()->bulkRcvProgressChanged(50);
    emit core->voice()->GetBulk()->bulkRcvProgressChanged(50);
    EXPECT_EQ(progress, emissions->read(emissions->progress));

    // Held so that nothing writes to the image while it is compared.
    core->api()->MAPI_lock(true);
    EXPECT_TRUE(request.matches(*core->memory(), *instrument));
    core->api()->MAPI_lock(false);
}

// The order matters: the preset test reuses entry 2, and the error test reuses entry 0.
const Request kRequests[] = {
    {"multi", shippedTree, [](SimulatedInstrument& i) { ASSERT_TRUE(i.changeMulti()); },
     [](PirelIMemAPIQObject* q) { q->requestMultiBulk(); },
     [](CSynthMemory& e, SimulatedInstrument& i) { return ImageValues::multiImage(e) == i.multiImage(); }},
    {"userBank", shippedTree, [](SimulatedInstrument& i) { i.markVoices(kUser1, 11); },
     [](PirelIMemAPIQObject* q) { q->requestUserVoiceBulk(0); },
     [](CSynthMemory& e, SimulatedInstrument& i) { return voicesMatch(e, i, kUser1, 128); }},
    // Without the preset file the preset names are missing until the instrument sends them.
    {"presetsMissing", treeWithoutPresetFile, [](SimulatedInstrument& i) { i.markVoices(kPresetBank, 7); },
     [](PirelIMemAPIQObject* q) { q->requestPresetVoiceBulk(); },
     [](CSynthMemory& e, SimulatedInstrument& i) { return voicesMatch(e, i, kPresetBank, 32); }},
};

INSTANTIATE_TEST_SUITE_P(Requests, InstrumentRequestTest, ::testing::ValuesIn(kRequests),
                         [](const auto& info) { return std::string(info.param.name); });

using InstrumentPresetTest = InstrumentRequestTest;

TEST_P(InstrumentPresetTest, ReceivedPresetsAreWrittenToTheModuleFolder)
{
    GetParam().prepare(*instrument);
    q()->requestPresetVoiceBulk();
    ASSERT_TRUE(QTest::qWaitFor([this] { return completed(); }, 60000));
    ASSERT_TRUE(instrument->waitIdle(60000));
    // After the receive, the preset flag is 1 and the preset file exists again.
    EXPECT_EQ(1, int(core->voice()->GetPresetVoiceFlag()));
    EXPECT_TRUE(QFile::exists(core->dir().filePath(kPresetFile)));
    // A second image built on the same folder finds the received presets.
    auto reopened = std::make_unique<CSynthMemory>(nullptr);
    ASSERT_NE(nullptr, reopened->GetVoicePrmCtrl());
    EXPECT_TRUE(voicesMatch(*reopened, *instrument, kPresetBank, 32));
}

INSTANTIATE_TEST_SUITE_P(Presets, InstrumentPresetTest, ::testing::Values(kRequests[2]),
                         [](const auto& info) { return std::string(info.param.name); });

using InstrumentErrorTest = InstrumentRequestTest;

TEST_P(InstrumentErrorTest, SpoiledChecksumIsPassedOnAsCode1)
{
    instrument->spoilChecksum(3);
    q()->requestMultiBulk();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !emissions->read(emissions->errors).isEmpty(); }, 60000));
    ASSERT_TRUE(instrument->waitIdle(60000));
    // Delivers any emissions still queued before the counts are checked.
    QCoreApplication::processEvents();
    // Exactly one error, with code 1, and neither a completion nor a dirty document.
    EXPECT_EQ(QList<int>{1}, emissions->values(emissions->errors));
    EXPECT_FALSE(completed());
    EXPECT_FALSE(q()->DSL_documentDirty());

    q()->cancelBulkReceive();
    // After the cancel, the engine's error no longer reaches the object.
    emit core->multi()->GetBulk()->bulkRcvErrorOccurred(2);
    EXPECT_EQ(QList<int>{1}, emissions->values(emissions->errors));
}

INSTANTIATE_TEST_SUITE_P(Errors, InstrumentErrorTest, ::testing::Values(kRequests[0]),
                         [](const auto& info) { return std::string(info.param.name); });

// ==== The parts' voice parameters ====================================================================

TEST_F(BulkSendTest, VoiceParameterData_ResetRestoresTheSavedCopyDeleteDropsIt)
{
    CSynthMemory* memory = core->memory();
    const int element = 0x37;
    const unsigned part = 5;
    const int parameter = 0x0E;
    const int original = memory->GetIndParam(element, part, parameter);
    // Always differs from `original`: 0x21 when it is already 0x20, and 0x20 otherwise.
    const int changed = original == 0x20 ? 0x21 : 0x20;

    q()->getVoiceParameterData();
    memory->SetIndParamAndDirty(element, part, parameter, changed, 0);
    ASSERT_EQ(changed, memory->GetIndParam(element, part, parameter));
    RecordingProxyWidget observer;
    observe(observer, element, parameter, int(part));
    // Restores the value saved by `getVoiceParameterData` and shows it to observers on the GUI
    // thread.
    q()->resetVoiceParameterData();
    EXPECT_EQ(original, memory->GetIndParam(element, part, parameter));
    EXPECT_TRUE(calledOnGuiThread(observer));

    q()->getVoiceParameterData();
    memory->SetIndParamAndDirty(element, part, parameter, changed, 0);
    q()->deleteVoiceParameterData();
    // The delete dropped the saved copy, so this reset leaves the changed value in place.
    q()->resetVoiceParameterData();
    EXPECT_EQ(changed, memory->GetIndParam(element, part, parameter));
}

} // namespace
