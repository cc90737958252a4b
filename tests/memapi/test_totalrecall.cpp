#include "HostFixture.h"
#include "RecordingProgressHandler.h"
#include "ShippedMemAPITest.h"
#include "TreeCopy.h"

#include <FakePrefsQuery.h>
#include <ImageValues.h>
#include <InstrumentPortProxy.h>
#include <RecallFeatures.h>
#include <ResultCodes.h>
#include <SimulatedInstrument.h>
#include <TotalRecall.h>

#include <QDir>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWaitCondition>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <optional>
#include <thread>
#include <tuple>

using namespace ResultCodes;
using ImageValues::voiceOf;

namespace {

const QUuid kPortIn = QUuid::fromString(QStringLiteral("{44444444-0000-4000-8000-000000000001}"));
const QUuid kPortOut = QUuid::fromString(QStringLiteral("{44444444-0000-4000-8000-000000000002}"));

// The voice-map categories of the two user banks.
constexpr int16_t kUser1 = 1;
constexpr int16_t kUser2 = 2;
constexpr int kVoicesPerBank = 128;

// Long enough for a whole download of both banks under the sanitizers.
constexpr int kTransferMs = 180000;

// Message kinds by the third byte's high nibble (the low one is the device).
constexpr uint8_t kDump = 0x00;
constexpr uint8_t kRequest = 0x20;

uint8_t kindOf(const QByteArray& message)
{
    return message.size() > 2 ? uint8_t(message.at(2)) & 0xF0 : 0xFF;
}

// The first two address bytes of a system-exclusive message: 0E 20 is bank 1's voice header.
QByteArray addressHead(const QByteArray& message)
{
    return message.mid(6, 2);
}

QByteArray head(uint8_t first, uint8_t second)
{
    QByteArray bytes(2, '\0');
    bytes[0] = char(first);
    bytes[1] = char(second);
    return bytes;
}

// The preset bank's header and footer forms.
bool namesPresets(const QByteArray& message)
{
    return addressHead(message) == head(0x0E, 0x30) || addressHead(message) == head(0x0F, 0x30);
}

// The address heads in the order they first appear among messages of `kind`.
QList<QByteArray> headsInOrder(const QList<QByteArray>& messages, uint8_t kind)
{
    QList<QByteArray> heads;
    for (const QByteArray& message : messages) {
        if (kindOf(message) == kind && !heads.contains(addressHead(message)))
            heads.append(addressHead(message));
    }
    return heads;
}

// Consecutive reports with the same text shown once: the texts the host showed, in order.
QStringList textsShown(const QList<RecordingProgressHandler::Progress>& progress)
{
    QStringList texts;
    for (const auto& report : progress) {
        if (texts.isEmpty() || texts.last() != report.text)
            texts.append(report.text);
    }
    return texts;
}

// The value at which the text was first shown, or -1.
int firstShownAt(const QList<RecordingProgressHandler::Progress>& progress, const QString& text)
{
    for (const auto& report : progress) {
        if (report.text == text)
            return report.value;
    }
    return -1;
}

// Every report carries 0 and the maximum 100, and the values never go back.
void expectSteadyProgress(const QList<RecordingProgressHandler::Progress>& progress)
{
    int last = 0;
    for (const auto& report : progress) {
        EXPECT_EQ(report.reserved, 0);
        EXPECT_EQ(report.maximum, 100);
        EXPECT_GE(report.value, last) << report.text.toStdString();
        last = report.value;
    }
}

struct Completion {
    bool upload;
    bool otherDataReceived;
    bool currentVoiceReceived;
    bool operator==(const Completion& other) const
    {
        return std::tie(upload, otherDataReceived, currentVoiceReceived)
            == std::tie(other.upload, other.otherDataReceived, other.currentVoiceReceived);
    }
};

void PrintTo(const Completion& c, std::ostream* os)
{
    *os << '(' << c.upload << ',' << c.otherDataReceived << ',' << c.currentVoiceReceived << ')';
}

// Keeps every recallComplete of a logic, from whichever thread it comes.
class CompletionRecorder {
public:
    explicit CompletionRecorder(RecallLogic* logic)
    {
        QObject::connect(
            logic, &RecallLogic::recallComplete, logic,
            [this](bool upload, bool other, bool current) {
                QMutexLocker locker(&m_lock);
                m_seen.append({upload, other, current});
            },
            Qt::DirectConnection);
    }
    QList<Completion> seen() const
    {
        QMutexLocker locker(&m_lock);
        return m_seen;
    }

private:
    mutable QMutex m_lock;
    QList<Completion> m_seen;
};

// A host thread that asks for a recall and blocks until its end.
class HostCall {
public:
    HostCall(IMemAPI* api, bool upload, unsigned mask, IMPClientProgressHandler* handler)
        : m_api(api)
        , m_thread([=, this] {
            m_result = api->MAPI_totalRecall(nullptr, upload, mask, handler, nullptr);
            m_returned = true;
        })
    {
    }
    // A caller still blocked (a failed test) is let go, so that the test ends.
    ~HostCall()
    {
        if (!m_returned)
            m_api->MAPI_cancelRecall();
        m_thread.join();
    }
    bool returned() const { return m_returned; }
    int32_t result() const { return m_result; }

private:
    IMemAPI* m_api;
    std::atomic<int32_t> m_result{1};
    std::atomic<bool> m_returned{false};
    std::thread m_thread;
};

// Counts the recall timer's ticks before the timer reports them, so that a message written
// during tick n carries n (and one written before the first tick 0).
class TickCounter : public QObject {
public:
    std::atomic<int> ticks{0};

    // From another thread: true once a tick after the `seen`-th came within `ms`.
    bool waitForTickAfter(int seen, int ms)
    {
        QMutexLocker locker(&m_lock);
        QDeadlineTimer deadline(ms);
        while (ticks.load() <= seen) {
            if (!m_ticked.wait(&m_lock, deadline))
                return ticks.load() > seen;
        }
        return true;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Timer) {
            QMutexLocker locker(&m_lock);
            ++ticks;
            m_ticked.wakeAll();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QMutex m_lock;
    QWaitCondition m_ticked;
};

// A slow host display: the report of `value` with a text starting `stallText` holds its thread
// until the recall's timer ticks (or 1000 ms pass), and notes whether it did.
class StallingHandler : public RecordingProgressHandler {
public:
    StallingHandler(TickCounter& ticks, int value, const QString& stallText)
        : m_ticks(ticks)
        , m_value(value)
        , m_text(stallText)
    {
    }
    int32_t ReportProgress(int32_t reserved, int32_t value, int32_t maximum, const uint16_t* text) override
    {
        RecordingProgressHandler::ReportProgress(reserved, value, maximum, text);
        const QString shown = text ? QString::fromUtf16(reinterpret_cast<const char16_t*>(text)) : QString();
        if (value == m_value && shown.startsWith(m_text) && !tickedWhileStalled.has_value())
            tickedWhileStalled = m_ticks.waitForTickAfter(m_ticks.ticks.load(), 1000);
        return ResultCodes::kSuccess;
    }
    std::optional<bool> tickedWhileStalled;

private:
    TickCounter& m_ticks;
    int m_value;
    QString m_text;
};

// The instrument's port that also keeps what the editor wrote, with the tick it went out in.
class WatchedInstrumentPort : public InstrumentPortProxy {
public:
    using InstrumentPortProxy::InstrumentPortProxy;

    int write(int length, const void* data) override
    {
        {
            QMutexLocker locker(&m_lock);
            m_written.append(QByteArray(static_cast<const char*>(data), length));
            m_writtenInTick.append(ticks ? ticks->ticks.load() : 0);
        }
        // A MIDI system that refuses the port's messages: the host takes each one, nothing reaches
        // the instrument, and the refusal counts for the port and on the writer's tally, as the
        // host's output counts them.
        if (refusing) {
            ++refused;
            if (m_tally)
                ++m_tallyRefused;
            return 1;
        }
        return InstrumentPortProxy::write(length, data);
    }
    // As the product's proxy counts them, for the one thread the recall writes on.
    void countWrites(WriteTally* tally) override { m_tally = tally; }
    unsigned takeTally(WriteTally& tally) override { return tally.failed + m_tallyRefused.exchange(0); }
    QList<QByteArray> written() const
    {
        QMutexLocker locker(&m_lock);
        return m_written;
    }
    QList<int> writtenInTick() const
    {
        QMutexLocker locker(&m_lock);
        return m_writtenInTick;
    }

    TickCounter* ticks = nullptr;
    std::atomic<bool> refusing{false};
    std::atomic<unsigned> refused{0};

private:
    mutable QMutex m_lock;
    QList<QByteArray> m_written;
    QList<int> m_writtenInTick;
    WriteTally* m_tally = nullptr;
    std::atomic<unsigned> m_tallyRefused{0};
};

// Runs the GUI thread's event loop until `done` holds; false when `ms` ran out first. The loop
// runs the recall's timer at its own pace and looks at `done` between events.
} // namespace

// The cases of a table print as their names.
template <typename Case, typename = decltype(std::declval<const Case&>().name)>
std::ostream& operator<<(std::ostream& os, const Case& c)
{
    return os << c.name;
}

namespace {

bool waitFor(const std::function<bool()>& done, int ms = kTransferMs)
{
    if (done())
        return true;
    QEventLoop loop;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    look.start(5);
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    return done();
}

} // namespace

// ==== Against the simulated instrument on the shipped data =======================================

class RecallSession : public ShippedMemAPITest {
protected:
    void SetUp() override
    {
        ShippedMemAPITest::SetUp();
        instrument = std::make_unique<SimulatedInstrument>();
        ASSERT_TRUE(instrument->isReady());
        port = std::make_unique<WatchedInstrumentPort>(*instrument, core->api());
        port->ticks = &ticks;
        const QUuid ports[2] = {kPortIn, kPortOut};
        port->selectPorts(ports, 0);
        // The fastest pace: one message per turn of the event loop.
        prefs.setProperty(IPrefsQuery::kDumpTransmitInterval, 0);
        ASSERT_EQ(kSuccess, api()->MAPI_associate(port.get(), &prefs, 0, nullptr));
        logic()->timerObject()->installEventFilter(&ticks);
        instrument->setRecording(true);
    }
    void TearDown() override
    {
        api()->MAPI_cancelRecall();
        EXPECT_TRUE(instrument->waitIdle(kTransferMs));
        api()->MAPI_associate(nullptr, nullptr, 0, nullptr);
        port.reset();
    }

    PirelIMemAPI* api() const { return core->api(); }
    RecallLogic* logic() const { return api()->recallLogic(); }

    // Runs the GUI thread until the recall is over and the instrument has nothing left to say.
    void settle()
    {
        ASSERT_TRUE(waitFor([this] { return !logic()->isRunning(); }));
        ASSERT_TRUE(instrument->waitIdle(kTransferMs));
        QCoreApplication::processEvents();
    }

    void expectBanksEqualTheInstruments()
    {
        api()->MAPI_lock(true);
        for (int16_t category : {kUser1, kUser2}) {
            for (int16_t v = 0; v < kVoicesPerBank; ++v)
                ASSERT_EQ(instrument->voice(category, v), voiceOf(core->voice(), category, v)) << category << ' ' << v;
        }
        api()->MAPI_lock(false);
    }
    QByteArray editorMulti()
    {
        api()->MAPI_lock(true);
        const QByteArray image = ImageValues::multiImage(*core->memory());
        api()->MAPI_lock(false);
        return image;
    }
    void expectNoPresetTraffic()
    {
        for (const QByteArray& message : instrument->received())
            EXPECT_FALSE(namesPresets(message)) << message.toHex().toStdString();
    }

    FakePrefsQuery prefs;
    TickCounter ticks;
    std::unique_ptr<SimulatedInstrument> instrument;
    std::unique_ptr<WatchedInstrumentPort> port;
    RecordingProgressHandler handler;
};

struct DownloadCase {
    const char* name;
    unsigned mask;
    bool multi;
    QStringList texts;
    QList<QByteArray> requested;
};

class RecallDownload : public RecallSession, public ::testing::WithParamInterface<DownloadCase> {};

TEST_P(RecallDownload, TotalRecall_DownloadLeavesTheEditorsImagesEqualToTheInstruments)
{
    const DownloadCase& c = GetParam();
    ASSERT_TRUE(instrument->changeMulti());
    instrument->markVoices(kUser1, 41);
    instrument->markVoices(kUser2, 42);
    const QByteArray editorMultiBefore = editorMulti();
    ASSERT_NE(editorMultiBefore, instrument->multiImage());
    api()->MAPI_lock(true);
    ASSERT_NE(instrument->voice(kUser2, 5), voiceOf(core->voice(), kUser2, 5));
    api()->MAPI_lock(false);
    core->qobject()->setDocDirty(false);
    core->qobject()->DSL_setDocumentDirty(false);
    QSignalSpy dirty(core->qobject(), SIGNAL(onDirty(bool)));
    CompletionRecorder completions(logic());

    EXPECT_EQ(kSuccess, api()->MAPI_totalRecall(nullptr, false, c.mask, &handler, nullptr));
    settle();

    EXPECT_EQ(editorMulti(), c.multi ? instrument->multiImage() : editorMultiBefore);
    expectBanksEqualTheInstruments();
    EXPECT_EQ(headsInOrder(instrument->received(), kRequest), c.requested);
    expectNoPresetTraffic();

    const QList<RecordingProgressHandler::Progress> progress = handler.progressSnapshot();
    EXPECT_EQ(textsShown(progress), c.texts);
    expectSteadyProgress(progress);
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_EQ(progress.last().value, 100);
    EXPECT_TRUE(handler.errorSnapshot().isEmpty());
    // The second feature is named from its first report on, where the first one ended, not only
    // once its value has moved.
    ASSERT_GE(c.texts.size(), 2);
    EXPECT_EQ(firstShownAt(progress, c.texts.at(1)), 50);

    EXPECT_EQ(completions.seen(), QList<Completion>({{false, true, false}}));
    EXPECT_TRUE(core->qobject()->DSL_documentDirty());
    EXPECT_TRUE(core->qobject()->isDocDirty());
    ASSERT_EQ(dirty.count(), 1);
    EXPECT_TRUE(dirty.first().first().toBool());
}

INSTANTIATE_TEST_SUITE_P(
    Masks, RecallDownload,
    ::testing::Values(
        DownloadCase{"All", 0, true,
                     {QStringLiteral("Downloading Multi"), QStringLiteral("Downloading Normal User 1 + 2 + Drum User"),
                      QStringLiteral("Completed download of All")},
                     {head(0x0E, 0x00), head(0x0E, 0x20), head(0x0E, 0x21)}},
        DownloadCase{"UserBanks", 0x6, false,
                     {QStringLiteral("Downloading Normal User 1"), QStringLiteral("Downloading Normal User 2"),
                      QStringLiteral("Completed download of Normal User 1, Normal User 2")},
                     {head(0x0E, 0x20), head(0x0E, 0x21)}}),
    [](const ::testing::TestParamInfo<DownloadCase>& info) { return std::string(info.param.name); });

struct UploadCase {
    const char* name;
    unsigned mask;
    bool multi;
    QString completion;
};

class RecallUpload : public RecallSession, public ::testing::WithParamInterface<UploadCase> {};

TEST_P(RecallUpload, TotalRecall_UploadSendsTheEditorsDumpsOneMessagePerTick)
{
    const UploadCase& c = GetParam();
    api()->MAPI_lock(true);
    core->multi()->SuppressMIDI(true);
    ASSERT_TRUE(ImageValues::changeMulti(*core->memory()));
    core->multi()->SuppressMIDI(false);
    ImageValues::markVoices(*core->memory(), kUser1, 51);
    ImageValues::markVoices(*core->memory(), kUser2, 52);
    api()->MAPI_lock(false);
    const QByteArray instrumentMultiBefore = instrument->multiImage();
    ASSERT_NE(editorMulti(), instrumentMultiBefore);
    core->qobject()->DSL_setDocumentDirty(true);
    CompletionRecorder completions(logic());

    EXPECT_EQ(kSuccess, api()->MAPI_totalRecall(nullptr, true, c.mask, &handler, nullptr));
    settle();

    // Byte for byte what the editor wrote, and the images agree.
    const QList<QByteArray> written = port->written();
    EXPECT_EQ(instrument->received(), written);
    EXPECT_EQ(instrument->multiImage(), c.multi ? editorMulti() : instrumentMultiBefore);
    expectBanksEqualTheInstruments();
    expectNoPresetTraffic();

    // The multi dump first, then the banks in one run: bank 1's voices, then bank 2's.
    QList<QByteArray> expectedHeads;
    if (c.multi)
        expectedHeads << head(0x0E, 0x00) << head(0x0F, 0x00);
    expectedHeads << head(0x0E, 0x20) << head(0x0F, 0x20) << head(0x0E, 0x21) << head(0x0F, 0x21);
    QList<QByteArray> frames;
    for (const QByteArray& head : headsInOrder(written, kDump)) {
        if (uint8_t(head.at(0)) == 0x0E || uint8_t(head.at(0)) == 0x0F)
            frames.append(head);
    }
    EXPECT_EQ(frames, expectedHeads);

    // One dump message per tick of the recall's timer; only the first leaves before the first tick.
    const QList<int> inTick = port->writtenInTick();
    int lastTick = -1;
    int dumps = 0;
    for (int i = 0; i < written.size(); ++i) {
        if (kindOf(written.at(i)) != kDump)
            continue;
        ++dumps;
        ASSERT_GT(inTick.at(i), lastTick) << i;
        lastTick = inTick.at(i);
    }
    EXPECT_GT(dumps, 2 * kVoicesPerBank);

    const QList<RecordingProgressHandler::Progress> progress = handler.progressSnapshot();
    expectSteadyProgress(progress);
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_EQ(progress.last().value, 100);
    EXPECT_EQ(progress.last().text, c.completion);
    EXPECT_TRUE(handler.errorSnapshot().isEmpty());
    EXPECT_EQ(completions.seen(), QList<Completion>({{true, false, false}}));
    // The instrument holds the edits now, the project file still does not: the mark stays.
    EXPECT_TRUE(core->qobject()->DSL_documentDirty());
}

INSTANTIATE_TEST_SUITE_P(
    Masks, RecallUpload,
    ::testing::Values(UploadCase{"All", 0, true, QStringLiteral("Completed upload of All")},
                      UploadCase{"MultiAndBanks", 0x7, true,
                                 QStringLiteral("Completed upload of Multi, Normal User 1, Normal User 2")},
                      UploadCase{"UserBanks", 0x6, false,
                                 QStringLiteral("Completed upload of Normal User 1, Normal User 2")}),
    [](const ::testing::TestParamInfo<UploadCase>& info) { return std::string(info.param.name); });

// The one real-time wait: a download that hears nothing ends after 8000 ms; the host's caller on a
// thread of its own gets the failure.
TEST_F(RecallSession, TotalRecall_SilentInstrumentTimesOut)
{
    instrument->setSilent(true);
    CompletionRecorder completions(logic());
    QElapsedTimer clock;
    clock.start();
    {
        HostCall host(api(), false, 0x1, &handler);
        ASSERT_TRUE(waitFor([&] { return host.returned(); }, 60000));
        EXPECT_EQ(host.result(), kFailure);
    }
    // A coarse timer may fire up to 5 % early.
    EXPECT_GE(clock.elapsed(), 7600);
    const QList<RecordingProgressHandler::Progress> progress = handler.progressSnapshot();
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_EQ(progress.last().value, 0);
    EXPECT_EQ(progress.last().maximum, 100);
    EXPECT_EQ(progress.last().text, QStringLiteral("Receiving timed out!"));
    const QList<RecordingProgressHandler::Error> errors = handler.errorSnapshot();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors.first().reserved, 0);
    EXPECT_EQ(errors.first().code, 1460);
    EXPECT_EQ(completions.seen(), QList<Completion>({{false, true, false}}));
    EXPECT_FALSE(logic()->isRunning());
}

TEST_F(RecallSession, TotalRecall_SpoiledChecksumReportsItsErrorAndCancels)
{
    ASSERT_TRUE(instrument->changeMulti());
    instrument->spoilChecksum(3);
    CompletionRecorder completions(logic());
    // The host takes its time to show the error: no tick in between reports a time-out as well.
    StallingHandler handler(ticks, 0, QStringLiteral("Bulk Data"));
    {
        HostCall host(api(), false, 0, &handler);
        ASSERT_TRUE(waitFor([&] { return host.returned(); }));
        EXPECT_EQ(host.result(), kFailure);
    }
    ASSERT_TRUE(instrument->waitIdle(kTransferMs));

    const QList<RecordingProgressHandler::Progress> progress = handler.progressSnapshot();
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_EQ(progress.last().value, 0);
    EXPECT_EQ(progress.last().text, QStringLiteral("Bulk Data Checksum Error!"));
    const QList<RecordingProgressHandler::Error> errors = handler.errorSnapshot();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors.first().code, kFailure);
    EXPECT_EQ(handler.tickedWhileStalled, std::optional<bool>(false));
    EXPECT_EQ(completions.seen(), QList<Completion>({{false, true, false}}));
    // Cancelled: the banks were never asked for, and the multi stayed the editor's.
    EXPECT_EQ(headsInOrder(instrument->received(), kRequest), QList<QByteArray>({head(0x0E, 0x00)}));
    EXPECT_NE(editorMulti(), instrument->multiImage());
    EXPECT_FALSE(logic()->isRunning());
}

// The end report of a download's last feature may take its time (the host's display is slow):
// no tick of the recall's timer in between takes the finished download for a silent one.
TEST_F(RecallSession, TotalRecall_SlowEndReportIsNoTimeOut)
{
    StallingHandler slow(ticks, 100, QStringLiteral("Downloading"));
    {
        HostCall host(api(), false, 0x2, &slow);
        ASSERT_TRUE(waitFor([&] { return host.returned(); }));
        EXPECT_EQ(host.result(), kSuccess);
    }
    EXPECT_EQ(slow.tickedWhileStalled, std::optional<bool>(false));
    EXPECT_TRUE(slow.errorSnapshot().isEmpty());
    EXPECT_EQ(slow.progressSnapshot().last().text, QStringLiteral("Completed download of Normal User 1"));
}

// ---- Mask rules ---------------------------------------------------------------------------------

struct UndefinedCase {
    const char* name;
    unsigned mask;
    bool upload;
    bool fromHostThread;
    // The document's marks before the recall, which it must leave as they are.
    bool marked;
    const char* text;
};

class RecallUndefined : public RecallSession, public ::testing::WithParamInterface<UndefinedCase> {};

// "Drum User" has no bank in the shipped data, and bits past it name nothing: such a recall
// transfers nothing, ends at once on any thread, and says so in words that name what it was asked
// for; it never looks like a completed one, and the document's marks stay as they were.
TEST_P(RecallUndefined, TotalRecall_OnlyUndefinedFeaturesTransferNothingAndSaySo)
{
    const UndefinedCase& c = GetParam();
    PirelIMemAPIQObject* qobject = core->qobject();
    qobject->DSL_setDocumentDirty(c.marked);
    qobject->setDocDirty(c.marked);
    CompletionRecorder completions(logic());
    if (c.fromHostThread) {
        HostCall host(api(), c.upload, c.mask, &handler);
        ASSERT_TRUE(waitFor([&] { return host.returned(); }, 10000));
        EXPECT_EQ(host.result(), kInvalidArgument);
    } else {
        EXPECT_EQ(kInvalidArgument, api()->MAPI_totalRecall(nullptr, c.upload, c.mask, &handler, nullptr));
    }
    EXPECT_FALSE(logic()->isRunning());
    const QList<RecordingProgressHandler::Progress> progress = handler.progressSnapshot();
    ASSERT_EQ(progress.size(), 1);
    EXPECT_EQ(progress.first().reserved, 0);
    EXPECT_EQ(progress.first().value, 0);
    EXPECT_EQ(progress.first().maximum, 100);
    EXPECT_EQ(progress.first().text.toStdString(), c.text);
    const QList<RecordingProgressHandler::Error> errors = handler.errorSnapshot();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors.first().reserved, 0);
    EXPECT_EQ(errors.first().code, kInvalidArgument);
    EXPECT_TRUE(completions.seen().isEmpty());
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(qobject->DSL_documentDirty(), c.marked);
    EXPECT_EQ(qobject->isDocDirty(), c.marked);
    ASSERT_TRUE(instrument->waitIdle());
    EXPECT_TRUE(port->written().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Masks, RecallUndefined,
    ::testing::Values(
        UndefinedCase{"DrumUserDownload", 0x8, false, false, false,
                      "Nothing was received from the instrument: this editor has no Drum User."},
        UndefinedCase{"DrumUserUpload", 0x8, true, false, true,
                      "Nothing was sent to the instrument: this editor has no Drum User."},
        UndefinedCase{"DrumUserAndUnknownBitsDownloadOnHostThread", 0x18, false, true, true,
                      "Nothing was received from the instrument: this editor has no Drum User."},
        UndefinedCase{"UnknownBitsOnHostThread", 0xF0, false, true, false,
                      "Nothing was received from the instrument: no feature of this editor was asked for."},
        UndefinedCase{"DrumUserUploadOnHostThread", 0x8, true, true, true,
                      "Nothing was sent to the instrument: this editor has no Drum User."}),
    [](const ::testing::TestParamInfo<UndefinedCase>& info) { return std::string(info.param.name); });

// A recall that started no transfer has none to stop: a receive of the Setup menu that runs
// meanwhile goes on to its end.
TEST_F(RecallSession, TotalRecall_NothingToRecallLeavesAReceiveRunning)
{
    ASSERT_TRUE(instrument->changeMulti());
    ASSERT_NE(editorMulti(), instrument->multiImage());
    QSignalSpy progress(core->qobject(), SIGNAL(bulkProgressChanged(int)));
    core->qobject()->requestMultiBulk();
    EXPECT_EQ(kInvalidArgument, api()->MAPI_totalRecall(nullptr, false, 0x8, &handler, nullptr));
    ASSERT_TRUE(waitFor([&] { return !progress.isEmpty() && progress.last().first().toInt() >= 100; }, 60000));
    ASSERT_TRUE(instrument->waitIdle(kTransferMs));
    EXPECT_EQ(editorMulti(), instrument->multiImage());
}

TEST_F(RecallSession, TotalRecall_SecondRecallCancelsTheFirst)
{
    instrument->setSilent(true);
    CompletionRecorder completions(logic());
    RecordingProgressHandler second;
    EXPECT_EQ(kSuccess, api()->MAPI_totalRecall(nullptr, false, 0x1, &handler, nullptr));
    ASSERT_TRUE(logic()->isRunning());
    EXPECT_EQ(kSuccess, api()->MAPI_totalRecall(nullptr, true, 0x1, &second, nullptr));
    // The first ended before the second started.
    EXPECT_EQ(completions.seen(), QList<Completion>({{false, true, false}}));
    settle();

    EXPECT_EQ(completions.seen(), QList<Completion>({{false, true, false}, {true, false, false}}));
    for (const auto& report : handler.progressSnapshot())
        EXPECT_FALSE(report.text.startsWith(QLatin1String("Completed"))) << report.text.toStdString();
    ASSERT_FALSE(second.progressSnapshot().isEmpty());
    EXPECT_EQ(second.progressSnapshot().last().text, QStringLiteral("Completed upload of Multi"));
    EXPECT_EQ(instrument->multiImage(), editorMulti());
}

// A host caller blocked on its recall gets "aborted" whatever ends it early.
TEST_F(RecallSession, TotalRecall_WaitingCallerGetsAbortedWhenCancelled)
{
    instrument->setSilent(true);
    const std::function<void()> enders[] = {
        [this] { EXPECT_EQ(kSuccess, api()->MAPI_cancelRecall()); },
        [this] { EXPECT_EQ(kInvalidArgument, api()->MAPI_totalRecall(nullptr, false, 0x8, nullptr, nullptr)); },
    };
    for (const auto& end : enders) {
        HostCall host(api(), false, 0x1, &handler);
        ASSERT_TRUE(waitFor([&] { return logic()->isRunning() || host.returned(); }, 10000));
        ASSERT_FALSE(host.returned());
        end();
        ASSERT_TRUE(waitFor([&] { return host.returned(); }, 10000));
        EXPECT_EQ(host.result(), kAborted);
    }
    // Nothing was running any more: cancelling again answers the same.
    EXPECT_EQ(kSuccess, api()->MAPI_cancelRecall());
}

// The host may cancel from inside a progress report: nothing of the recall is locked then.
TEST_F(RecallSession, TotalRecall_HandlerMayCancelFromItsReport)
{
    class CancellingHandler : public RecordingProgressHandler {
    public:
        IMemAPI* api = nullptr;
        int32_t ReportProgress(int32_t reserved, int32_t value, int32_t maximum, const uint16_t* text) override
        {
            RecordingProgressHandler::ReportProgress(reserved, value, maximum, text);
            return api->MAPI_cancelRecall();
        }
    } cancelling;
    cancelling.api = api();
    CompletionRecorder completions(logic());
    EXPECT_EQ(kSuccess, api()->MAPI_totalRecall(nullptr, true, 0x1, &cancelling, nullptr));
    settle();
    EXPECT_EQ(cancelling.progressSnapshot().size(), 1);
    EXPECT_EQ(completions.seen(), QList<Completion>({{true, false, false}}));
}

// ==== What the end of a recall leaves of the document's unsaved mark ================================

struct RecallEndCase {
    const char* name;
    bool upload;
    enum End { kRunsToItsEnd, kCancelledFromAReport, kCancelledFromAHostThread, kRefusedByThePort } end;
    int32_t result;
    // The document's mark before the recall and after it.
    bool markedBefore;
    bool markedAfter;
};

// The host's display: from the first report that shows the recall part way (a value above 0 and
// below 100) on, it notes that, and cancels the recall from that report when asked to.
class PartWayHandler : public RecordingProgressHandler {
public:
    int32_t ReportProgress(int32_t reserved, int32_t value, int32_t maximum, const uint16_t* text) override
    {
        RecordingProgressHandler::ReportProgress(reserved, value, maximum, text);
        if (value > 0 && value < 100 && !partWay.exchange(true) && api)
            api->MAPI_cancelRecall();
        return ResultCodes::kSuccess;
    }
    // Set to cancel from the report.
    IMemAPI* api = nullptr;
    std::atomic<bool> partWay{false};
};

class RecallEnd : public RecallSession, public ::testing::WithParamInterface<RecallEndCase> {};

// A download marks the document; an upload, whole or cut short, writes to the instrument and
// saves nothing, so it leaves both marks as they were and quitting still asks. The end is reported
// as ever in each case.
TEST_P(RecallEnd, TotalRecall_NoUploadTakesTheUnsavedMarkAway)
{
    const RecallEndCase& c = GetParam();
    PirelIMemAPIQObject* qobject = core->qobject();
    // In this order: clearing the document's flag also clears the edit buffer's.
    qobject->DSL_setDocumentDirty(c.markedBefore);
    qobject->setDocDirty(c.markedBefore);
    CompletionRecorder completions(logic());
    PartWayHandler partWay;
    if (c.end == RecallEndCase::kCancelledFromAReport)
        partWay.api = api();
    port->refusing = c.end == RecallEndCase::kRefusedByThePort;
    // The GUI thread goes on sending until the host's thread has cancelled: a pace that leaves most
    // of the upload for after that.
    if (c.end == RecallEndCase::kCancelledFromAHostThread)
        prefs.setProperty(IPrefsQuery::kDumpTransmitInterval, 20);
    {
        HostCall host(api(), c.upload, 0, &partWay);
        if (c.end == RecallEndCase::kCancelledFromAHostThread) {
            ASSERT_TRUE(waitFor([&] { return partWay.partWay.load(); }));
            std::thread([this] { EXPECT_EQ(kSuccess, api()->MAPI_cancelRecall()); }).join();
            // The end reached the document from the host's thread: it acts once the GUI thread runs.
            EXPECT_EQ(qobject->DSL_documentDirty(), c.markedBefore);
        }
        ASSERT_TRUE(waitFor([&] { return host.returned(); }));
        EXPECT_EQ(host.result(), c.result);
    }
    settle();

    EXPECT_EQ(completions.seen(), QList<Completion>({{c.upload, !c.upload, false}}));
    EXPECT_EQ(qobject->DSL_documentDirty(), c.markedAfter);
    EXPECT_EQ(qobject->isDocDirty(), c.markedAfter);
    if (c.end == RecallEndCase::kRefusedByThePort) {
        EXPECT_GT(port->refused.load(), 0u);
        EXPECT_TRUE(instrument->received().isEmpty());
    } else if (c.end != RecallEndCase::kRunsToItsEnd && c.upload) {
        // Stopped part way: the instrument got a part, and never the completion.
        EXPECT_TRUE(partWay.partWay.load());
        EXPECT_FALSE(instrument->received().isEmpty());
        for (const auto& report : partWay.progressSnapshot())
            EXPECT_FALSE(report.text.startsWith(QLatin1String("Completed"))) << report.text.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Ends, RecallEnd,
    ::testing::Values(
        RecallEndCase{"WholeUpload", true, RecallEndCase::kRunsToItsEnd, kSuccess, true, true},
        RecallEndCase{"UnmarkedWholeUpload", true, RecallEndCase::kRunsToItsEnd, kSuccess, false, false},
        RecallEndCase{"UnmarkedWholeDownload", false, RecallEndCase::kRunsToItsEnd, kSuccess, false, true},
        RecallEndCase{"UploadCancelledFromAReport", true, RecallEndCase::kCancelledFromAReport, kAborted, true, true},
        RecallEndCase{"UploadCancelledFromAHostThread", true, RecallEndCase::kCancelledFromAHostThread, kAborted,
                      true, true},
        RecallEndCase{"UploadRefusedByThePort", true, RecallEndCase::kRefusedByThePort, kFailure, true, true},
        RecallEndCase{"UnmarkedUploadCancelled", true, RecallEndCase::kCancelledFromAReport, kAborted, false, false},
        RecallEndCase{"DownloadCancelledFromAHostThread", false, RecallEndCase::kCancelledFromAHostThread, kAborted,
                      false, true}),
    [](const ::testing::TestParamInfo<RecallEndCase>& info) { return std::string(info.param.name); });

// Built once from the voice map: a feature per bulk-out category, none for the drum bank.
TEST_F(ShippedMemAPITest, TotalRecall_FeaturesAreBuiltFromTheVoiceMap)
{
    RecallLogic* logic = core->api()->recallLogic();
    for (const char* name : {"Multi", "Current", "Normal User 1", "Normal User 2", "Normal User 1 + 2 + Drum User",
                             "multiple_header", "multiple_footer", "multiple_includefeature"})
        EXPECT_NE(logic->find_feature(name), nullptr) << name;
    EXPECT_EQ(logic->find_feature("Drum User"), nullptr);
    EXPECT_EQ(logic->find_feature("Preset 1"), nullptr);
    EXPECT_EQ(logic->find_feature(nullptr), nullptr);
    auto* both = dynamic_cast<recall_voice_bank*>(logic->find_feature("Normal User 1 + 2 + Drum User"));
    ASSERT_NE(both, nullptr);
    EXPECT_EQ(both->bank(), 2);
}

// ---- The multiple-bulk framing --------------------------------------------------------------------

// The shipped data with the voice map's multiple-bulk control: entry 0 frames a multiple bulk.
QString framedTree(const QTemporaryDir& folder)
{
    if (!copyTree(QStringLiteral(VORN_DATA_DIR), folder.path()))
        return QString();
    QFile voices(QDir(folder.path()).filePath(QStringLiteral("WQEditor/PIREL-VORN/PIREL-VORN(Voice)/PIREL-VORN.tpm")));
    if (!voices.open(QIODevice::Append))
        return QString();
    const QByteArray section = crlf("\n[multiple_bulk_control]\nWaitTime=10\n"
                                    "header0=0,0E7F00,0E7F00,0E7F00,0\nfooter0=0,0F7F00,0F7F00,0F7F00,0\n");
    return voices.write(section) == section.size() ? folder.path() : QString();
}

class RecallFraming : public ShippedMemAPITest {
protected:
    RecallFraming()
        : ShippedMemAPITest(framedTree)
    {
    }
    void SetUp() override
    {
        ShippedMemAPITest::SetUp();
        const QUuid ports[2] = {kPortIn, kPortOut};
        core->port.selectPorts(ports, 0);
        prefs.setProperty(IPrefsQuery::kDumpTransmitInterval, 0);
        ASSERT_EQ(kSuccess, core->api()->MAPI_associate(&core->port, &prefs, 0, nullptr));
    }
    // The preferences go before the object.
    void TearDown() override { core->api()->MAPI_associate(nullptr, nullptr, 0, nullptr); }

    FakePrefsQuery prefs;
};

TEST_F(RecallFraming, TotalRecall_UploadWrapsTheBanksInOneMultipleBulk)
{
    RecordingProgressHandler handler;
    EXPECT_EQ(kSuccess, core->api()->MAPI_totalRecall(nullptr, true, 0x6, &handler, nullptr));
    ASSERT_TRUE(waitFor([&] { return !core->api()->recallLogic()->isRunning(); }));

    QList<QByteArray> heads;
    for (const QByteArray& message : core->port.written) {
        if (kindOf(message) == kDump)
            heads.append(message.mid(6, 3));
    }
    ASSERT_FALSE(heads.isEmpty());
    EXPECT_EQ(heads.first(), QByteArray::fromHex("0E7F00"));
    EXPECT_EQ(heads.last(), QByteArray::fromHex("0F7F00"));
    EXPECT_EQ(heads.count(QByteArray::fromHex("0E7F00")), 1);
    EXPECT_EQ(heads.count(QByteArray::fromHex("0F7F00")), 1);
    // Between them every voice of bank 1, then every voice of bank 2.
    const qsizetype firstOfBank2 = heads.indexOf(QByteArray::fromHex("0E2100"));
    EXPECT_LT(heads.lastIndexOf(QByteArray::fromHex("0F207F")), firstOfBank2);
    EXPECT_GT(heads.indexOf(QByteArray::fromHex("0E2000")), 0);
    EXPECT_LT(heads.indexOf(QByteArray::fromHex("0F217F")), heads.size() - 1);
    // The host sees each bank by name while it goes, and the percentage never falls back.
    const QList<RecordingProgressHandler::Progress> progress = handler.progressSnapshot();
    const QStringList texts = textsShown(progress);
    EXPECT_EQ(texts.mid(0, 2), QStringList({QStringLiteral("Uploading Normal User 1"), QStringLiteral("Uploading Normal User 2")}))
        << texts.join(QStringLiteral(" | ")).toStdString();
    expectSteadyProgress(progress);
    EXPECT_EQ(progress.last().text, QStringLiteral("Completed upload of Normal User 1, Normal User 2"));
}

// ==== On the small maps of the library-file fixture ================================================

namespace {

class RecallOnSmallMaps : public HostMemAPITest {
protected:
    void SetUp() override
    {
        HostMemAPITest::SetUp();
        const QUuid ports[2] = {kToneIn, kToneOut};
        tone.selectPorts(ports, 0);
        ASSERT_EQ(kSuccess, api->MAPI_associate(&tone, nullptr, 0, nullptr));
    }
};

} // namespace

// The fixture's multi map has no dump to send: the send queues nothing and never reports its end,
// so the first tick that finds nothing to send ends the feature.
TEST_F(RecallOnSmallMaps, TotalRecall_UploadThatSendsNothingStillCompletes)
{
    RecordingProgressHandler handler;
    {
        HostCall host(api, true, 0x1, &handler);
        ASSERT_TRUE(runUntil([&] { return host.returned(); }));
        EXPECT_EQ(host.result(), kSuccess);
    }
    ASSERT_FALSE(handler.progressSnapshot().isEmpty());
    EXPECT_EQ(handler.progressSnapshot().last().text, QStringLiteral("Completed upload of Multi"));
    EXPECT_TRUE(tone.written.isEmpty());
}

// The last Release ends a running recall; its caller returns before the logic goes.
TEST_F(RecallOnSmallMaps, TotalRecall_ReleaseLetsTheWaitingCallerReturn)
{
    QPointer<QObject> logic(api->recallLogic());
    {
        HostCall host(api, false, 0x1, nullptr);
        ASSERT_TRUE(runUntil([&] { return api->recallLogic()->isRunning() || host.returned(); }));
        ASSERT_FALSE(host.returned());
        api->Release();
        api = nullptr;
        ASSERT_TRUE(runUntil([&] { return host.returned(); }));
        EXPECT_EQ(host.result(), kAborted);
    }
    EXPECT_TRUE(logic.isNull());
}

// ==== The end of a recall on the Qt-side object ====================================================

struct CompletionCase {
    const char* name;
    Completion flags;
    // Whether the end sets the document base's modified flag and the document's mark; otherwise
    // each stays as it was.
    bool setsModified;
    bool setsDirty;
};

class RecallCompletionFlags : public ShippedMemAPITest, public ::testing::WithParamInterface<CompletionCase> {};

// From each starting state, so that an end that clears a mark or sets one it should not is seen,
// and from both threads: off the GUI thread nothing changes before the GUI thread runs the end.
TEST_P(RecallCompletionFlags, TotalRecall_OnRecallCompleteMarksOnlyForDataReceived)
{
    const CompletionCase& c = GetParam();
    PirelIMemAPIQObject* qobject = core->qobject();
    const auto report = [&] {
        qobject->OnRecallComplete(c.flags.upload, c.flags.otherDataReceived, c.flags.currentVoiceReceived);
    };
    for (bool marked : {false, true}) {
        for (bool offGuiThread : {false, true}) {
            SCOPED_TRACE(::testing::Message() << "marked " << marked << ", off the GUI thread " << offGuiThread);
            // In this order: clearing the document's flag also clears the edit buffer's.
            qobject->DSL_setDocumentDirty(marked);
            qobject->setDocDirty(marked);
            QCoreApplication::sendPostedEvents();
            QSignalSpy dirty(qobject, SIGNAL(onDirty(bool)));
            if (offGuiThread) {
                std::thread(report).join();
                EXPECT_EQ(qobject->DSL_documentDirty(), marked);
                EXPECT_EQ(qobject->isDocDirty(), marked);
                // The end was posted: it runs here, on the GUI thread.
                QCoreApplication::sendPostedEvents();
            } else {
                report();
            }
            EXPECT_EQ(qobject->DSL_documentDirty(), marked || c.setsModified);
            EXPECT_EQ(qobject->isDocDirty(), marked || c.setsDirty);
            const bool newlyDirty = !marked && c.setsDirty;
            ASSERT_EQ(dirty.count(), newlyDirty ? 1 : 0);
            if (newlyDirty) {
                EXPECT_TRUE(dirty.first().first().toBool());
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Flags, RecallCompletionFlags,
    ::testing::Values(CompletionCase{"Download", {false, true, false}, true, true},
                      CompletionCase{"CurrentVoiceDownload", {false, false, true}, true, false},
                      CompletionCase{"DownloadOfBoth", {false, true, true}, true, true},
                      CompletionCase{"DownloadOfNothing", {false, false, false}, false, false},
                      CompletionCase{"Upload", {true, false, false}, false, false},
                      CompletionCase{"UploadWithDataFlags", {true, true, false}, false, false},
                      CompletionCase{"UploadWithCurrentVoiceFlag", {true, false, true}, false, false}),
    [](const ::testing::TestParamInfo<CompletionCase>& info) { return std::string(info.param.name); });
