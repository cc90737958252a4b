/*
 * Exercises the component's host-facing services and notification sink: error texts, recall
 * features, image URLs, port-change notifications and a full upload recall over shipped data. Each
 * fixture builds the component with makeComponent, queries IMPServices (and in the base fixture
 * IMPNotificationSink) from its IUnknown, and in TearDown disconnects it and releases it with
 * releaseAndWait. PortsChangedTest extends the base fixture by selecting ports on both proxies and
 * then changing the fake host's loopback lists, so a refresh can be checked port by port.
 * RecallShippedTest instead clears the memory API factory, copies the shipped data into the
 * product folder and redirects QSettings into a temporary directory before connecting. Work
 * started on a HostThread is checked only after the GUI event loop has been pumped.
 */
#include "ComponentFixture.h"
#include "RecordingProgressHandler.h"
#include "TreeCopy.h"

#include <CAppServer.h>
#include <CompIMPInitialise.h>
#include <CompIMPNotificationSink.h>
#include <CompIMPServices.h>
#include <EditorIPrefsQuery.h>
#include <HostIdentifiers.h>
#include <IMemAPI.h>
#include <IPrefsQuery.h>
#include <NS_Utilities.h>
#include <ResultCodes.h>
#include <TInputOutput.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QSettings>
#include <QTemporaryDir>
#include <QUrl>
#include <QUuid>

#include <atomic>
#include <cstdlib>
#include <cstring>

using namespace ResultCodes;

namespace {

using Loopback = CLoopbackMIDIBackend;

// A wide text handed out by the component, taken over and freed.
QString takeText(uint16_t* text)
{
    // A null text becomes an empty QString and nothing is freed.
    if (!text)
        return QString();
    // fromUtf16 reads up to the terminating zero, so the component's text must be zero-terminated.
    const QString result = QString::fromUtf16(reinterpret_cast<const char16_t*>(text));
    // The text is released with std::free, so it is expected to come from the C allocator.
    std::free(text);
    return result;
}

tagMPMSG message(CFUUIDRef identifier)
{
    // Only the message identifier is filled in; the notifications tested here are told apart by it
    // alone.
    tagMPMSG result;
    result.messageId = CFUUIDGetUUIDBytes(identifier);
    return result;
}

tagMPMSG portsChanged()
{
    return message(MPPortsChangedMessageID());
}

template <class Interface>
Interface* queryInterface(IUnknown* unknown, CFUUIDRef identifier)
{
    void* out = nullptr;
    // On failure null is returned and nothing is released.
    if (unknown->QueryInterface(CFUUIDGetUUIDBytes(identifier), &out) != kSuccess)
        return nullptr;
    // The caller holds the component anyway: the query's reference is given back at once.
    static_cast<IUnknown*>(out)->Release();
    return static_cast<Interface*>(out);
}

// The component on the fake memory API; connected to the fake host on request.
class HostServicesTest : public ComponentTest {
protected:
    // The component is created but not connected, so each test starts without a memory API until
    // it calls connect().
    void SetUp() override
    {
        ComponentTest::SetUp();
        component = makeComponent();
        ASSERT_NE(component, nullptr);
        // The IUnknown used for queries and the final release is reached through IMPInitialise.
        unknown = static_cast<IMPInitialise*>(component);
        services = queryInterface<IMPServices>(unknown, IMPServicesInterfaceID());
        sink = queryInterface<IMPNotificationSink>(unknown, IMPNotificationSinkInterfaceID());
        ASSERT_NE(services, nullptr);
        ASSERT_NE(sink, nullptr);
    }
    void TearDown() override
    {
        // component is null when a test has already released it, as the posted-refresh test does.
        if (component) {
            component->MPDisconnect();
            releaseAndWait(unknown);
        }
        ComponentTest::TearDown();
    }

    void connect()
    {
        uint32_t flags = 0x40;
        ASSERT_EQ(component->MPConnect(host.unknown(), host.output(), MPINIT_DEFAULT, 0, &flags), kSuccess);
        // These are ASSERTs inside a void helper: a failure ends connect() only, and the calling
        // test carries on.
        ASSERT_NE(component->memAPI(), nullptr);
    }
    // doPortsChanged is not part of the interface, so the concrete sink is reached by
    // dynamic_cast; the result is null if the sink is of another class.
    CompIMPNotificationSink* sinkObject() const { return dynamic_cast<CompIMPNotificationSink*>(sink); }

    FakeHost host;
    CompIMPInitialise* component = nullptr;
    IUnknown* unknown = nullptr;
    IMPServices* services = nullptr;
    IMPNotificationSink* sink = nullptr;
};

// ---- Error texts ---------------------------------------------------------------------------------

TEST_F(HostServicesTest, Services_ErrorTextIsTheSignedDecimalCode)
{
    // The code is printed as a signed 32-bit decimal, so any value with the top bit set comes out
    // negative, as the INT32_MIN case shows.
    const struct {
        int32_t code;
        const char* text;
    } cases[] = {
        {0, "0"},
        {1, "1"},
        {-1, "-1"},
        {kAborted, "-2147483641"},
        {kUnexpected, "-2147418113"},
        {INT32_MIN, "-2147483648"},
        {INT32_MAX, "2147483647"},
    };
    for (const auto& c : cases) {
        uint16_t* text = nullptr;
        EXPECT_EQ(services->MPTranslateErrorCode(c.code, &text), kSuccess) << c.code;
        EXPECT_EQ(takeText(text), QString::fromLatin1(c.text)) << c.code;
    }
    // A null out pointer is refused with kUnexpected instead of being skipped.
    EXPECT_EQ(services->MPTranslateErrorCode(kAborted, nullptr), kUnexpected);
}

// ---- Recall without a memory API and with the fake one --------------------------------------------

TEST_F(HostServicesTest, Services_RecallCallsWithoutMemoryAPIAnswerUnexpected)
{
    RecordingProgressHandler handler;
    // Without connect() there is no memory API: both calls answer kUnexpected and the handler
    // receives no progress.
    EXPECT_EQ(services->MPRecall(true, &handler, 0), kUnexpected);
    EXPECT_EQ(services->MPTerminateRecall(), kUnexpected);
    EXPECT_TRUE(handler.progressSnapshot().isEmpty());
}

TEST_F(HostServicesTest, Services_TerminateRecallAnswersAbortedWithMemoryAPI)
{
    connect();
    // Asked twice to show that terminating when nothing runs can be repeated and gives the same
    // answer.
    EXPECT_EQ(services->MPTerminateRecall(), kAborted);
    EXPECT_EQ(services->MPTerminateRecall(), kAborted);
}

// ---- Recall features -----------------------------------------------------------------------------

struct FeatureSet {
    // Each field starts at 99 so a value the component wrote can be told from one it left alone.
    uint32_t first = 99;
    QString names;
    uint32_t third = 99;
    bool flag = false;
    uint32_t fifth = 99;
    int32_t result = 99;
};

FeatureSet featureSet(IMPServices* services, bool flagStart)
{
    FeatureSet set;
    // The flag starts from the caller's value, so a test can start it opposite to the expected
    // answer and prove it was written.
    set.flag = flagStart;
    uint16_t* names = nullptr;
    // All five out pointers are passed; the names text is taken over and freed by takeText.
    set.result = services->MPRecallFeatureSet(&set.first, &names, &set.third, &set.flag, &set.fifth);
    set.names = takeText(names);
    return set;
}

TEST_F(HostServicesTest, Services_FeatureSetBeforeConnectingIsAllAndCurrent)
{
    const FeatureSet set = featureSet(services, true);
    EXPECT_EQ(set.result, kSuccess);
    EXPECT_EQ(set.names, QStringLiteral("All;Current"));
    EXPECT_EQ(set.first, 1u);
    EXPECT_EQ(set.third, 0u);
    // No memory API: never offline.
    EXPECT_FALSE(set.flag);
    EXPECT_EQ(set.fifth, 0u);

    // Every pointer may be null.
    EXPECT_EQ(services->MPRecallFeatureSet(nullptr, nullptr, nullptr, nullptr, nullptr), kSuccess);
}

TEST_F(HostServicesTest, Services_FeatureSetFallsBackWhenTheMemoryAPIRefusesAndTellsOffline)
{
    // The fake memory API refuses to describe its features.
    connect();
    IMemAPI* api = component->memAPI();
    // Offline: the flag, started false, must come back true while the names fall back to the
    // default pair.
    api->MAPI_setOnline(0);
    FeatureSet set = featureSet(services, false);
    EXPECT_EQ(set.result, kSuccess);
    EXPECT_EQ(set.names, QStringLiteral("All;Current"));
    EXPECT_EQ(set.first, 1u);
    EXPECT_TRUE(set.flag);

    api->MAPI_setOnline(1);
    // Started true so that the false answer proves the online state was read.
    set = featureSet(services, true);
    EXPECT_FALSE(set.flag);
    EXPECT_EQ(set.names, QStringLiteral("All;Current"));
}

// ---- Images --------------------------------------------------------------------------------------

TEST_F(HostServicesTest, Services_ImageURLsNameTheTwoImagesInTheModuleFolderOffFirst)
{
    uint16_t* off = nullptr;
    uint16_t* on = nullptr;
    ASSERT_EQ(services->MPImageURL(&off, &on), kSuccess);
    const QString offText = takeText(off);
    const QString onText = takeText(on);

    // m_product comes from ComponentTest; the images are expected in its component subfolder.
    const QString folder = m_product.filePath(QStringLiteral("component"));
    EXPECT_EQ(QUrl(offText).toLocalFile(), QDir(folder).filePath(QStringLiteral("image_off.png")));
    EXPECT_EQ(QUrl(onText).toLocalFile(), QDir(folder).filePath(QStringLiteral("image_on.png")));
    // The texts are URLs with the file scheme, not plain paths.
    EXPECT_TRUE(offText.startsWith(QStringLiteral("file://"))) << offText.toStdString();
    // The same text but for the names.
    QString swapped = offText;
    swapped.replace(QStringLiteral("image_off.png"), QStringLiteral("image_on.png"));
    EXPECT_EQ(swapped, onText);

    // Either pointer may be null.
    on = nullptr;
    EXPECT_EQ(services->MPImageURL(nullptr, &on), kSuccess);
    EXPECT_EQ(takeText(on), onText);
    // Both pointers null is still a success.
    EXPECT_EQ(services->MPImageURL(nullptr, nullptr), kSuccess);
}

TEST_F(HostServicesTest, Services_ImageURLIsNotEncoded)
{
    // A folder name with a space shows whether the URL text is percent-encoded.
    const QString folder = m_product.filePath(QStringLiteral("my component"));
    ASSERT_TRUE(QDir().mkpath(folder));
    NS_Utilities::setModuleFolderOverride(QString::fromLatin1(CompIMPInitialise::kBundleIdentifier), folder);
    uint16_t* off = nullptr;
    ASSERT_EQ(services->MPImageURL(&off, nullptr), kSuccess);
    // Plain concatenation is expected: the space stays as it is, with no encoding.
    EXPECT_EQ(takeText(off), QStringLiteral("file://") + folder + QStringLiteral("/image_off.png"));
}

// ---- Notifications -------------------------------------------------------------------------------

TEST_F(HostServicesTest, Notify_OtherMessagesAnswerOneWithAndWithoutMemoryAPI)
{
    // The services interface identifier serves as a message that is not ports-changed.
    const tagMPMSG other = message(IMPServicesInterfaceID());
    EXPECT_EQ(sink->MPNotify(other), 1);
    connect();
    EXPECT_EQ(sink->MPNotify(other), 1);
}

TEST_F(HostServicesTest, Notify_PortsChangedWithoutProxiesAnswersOne)
{
    // No ports are selected yet, so both the notification and the direct refresh answer 1.
    EXPECT_EQ(sink->MPNotify(portsChanged()), 1);
    EXPECT_EQ(sinkObject()->doPortsChanged(), 1);
}

// Both proxies hold a pair of ports; the host's lists then change.
class PortsChangedTest : public HostServicesTest {
protected:
    void SetUp() override
    {
        HostServicesTest::SetUp();
        // Ports are selected on the tone generator's proxy (0) and the surface's proxy (1) only
        // after connecting.
        connect();
        const QUuid tone[2] = {Loopback::kInput1, Loopback::kOutput1};
        const QUuid surface[2] = {Loopback::kInput2, Loopback::kOutput2};
        component->inputOutput(0)->selectPorts(tone, 0);
        component->inputOutput(1)->selectPorts(surface, 1);
        // A nonzero number for each output shows that both selections took hold.
        ASSERT_NE(component->inputOutput(0)->portNumber(1), 0u);
        ASSERT_NE(component->inputOutput(1)->portNumber(1), 0u);
        // Clearing the logs leaves only the refresh's own port-use calls for expectRefreshed to
        // inspect.
        host.clearLogs();
    }
    // Tone generator's ports get new numbers (gone and back), the surface's output goes.
    void changeLists()
    {
        Loopback& loopback = host.loopback();
        // Read before any change, to check later that a host-thread notification alone does not
        // touch it.
        oldSurfaceOutput = component->inputOutput(1)->portNumber(1);
        // The first argument tells the list: false for inputs, true for outputs, matching the
        // numberOf calls.
        ASSERT_TRUE(loopback.removePort(false, Loopback::kInput1));
        ASSERT_TRUE(loopback.removePort(true, Loopback::kOutput1));
        ASSERT_TRUE(loopback.removePort(true, Loopback::kOutput2));
        // Adding a removed port back gives it a new number at the host.
        ASSERT_NE(loopback.addPort(false, Loopback::kInput1, QStringLiteral("Loopback 1")), 0u);
        ASSERT_NE(loopback.addPort(true, Loopback::kOutput1, QStringLiteral("Loopback 1")), 0u);
        // The proxies have not been refreshed yet, so these are still the numbers from before the
        // change.
        oldToneNumbers = {component->inputOutput(0)->portNumber(0), component->inputOutput(0)->portNumber(1)};
    }
    void expectRefreshed()
    {
        TInputOutput* tone = component->inputOutput(0);
        TInputOutput* surface = component->inputOutput(1);
        const Loopback& loopback = host.loopback();
        // Still listed: kept, under the new numbers.
        EXPECT_EQ(tone->portIdentity(0), Loopback::kInput1);
        EXPECT_EQ(tone->portIdentity(1), Loopback::kOutput1);
        EXPECT_EQ(tone->portNumber(0), loopback.numberOf(false, Loopback::kInput1));
        EXPECT_EQ(tone->portNumber(1), loopback.numberOf(true, Loopback::kOutput1));
        // The kept output must have moved to the new number, not stayed on the old one.
        EXPECT_NE(tone->portNumber(1), oldToneNumbers.second);
        EXPECT_EQ(surface->portNumber(0), loopback.numberOf(false, Loopback::kInput2));
        // Gone: released at the host, no number.
        EXPECT_EQ(surface->portNumber(1), 0u);
        bool released = false;
        for (const FakeHost::PortUseCall& call : host.portUses()) {
            // The surface's output must be released with the "- Remote" suffix.
            if (call.operation == IMPPortUse::kRelease && call.port == Loopback::kOutput2
                && call.suffix == QStringLiteral("- Remote"))
                released = true;
            // The kept ports are neither released nor acquired again.
            EXPECT_NE(call.port, Loopback::kOutput1);
            EXPECT_NE(call.port, Loopback::kInput1);
        }
        EXPECT_TRUE(released);
        // A message to the tone generator leaves under the new number.
        host.clearLogs();
        const QByteArray volume = QByteArray::fromHex("B00764");
        EXPECT_EQ(tone->write(volume.size(), volume.constData()), 1);
        // Writes are only recorded after a flush.
        host.flush();
        const QVector<FakeHost::SentRecord> sent = host.sentRecords();
        ASSERT_EQ(sent.size(), 1);
        // The one record must go out on the tone output's new number.
        EXPECT_EQ(sent.at(0).event.port, loopback.numberOf(true, Loopback::kOutput1));
    }

    std::pair<uint32_t, uint32_t> oldToneNumbers;
    uint32_t oldSurfaceOutput = 0;
};

TEST_F(PortsChangedTest, Notify_PortsChangedOnTheGuiThreadKeepsListedPortsAndReleasesGoneOnes)
{
    changeLists();
    // On the GUI thread the refresh runs at once and the notification answers kSuccess.
    EXPECT_EQ(sink->MPNotify(portsChanged()), kSuccess);
    expectRefreshed();
}

TEST_F(PortsChangedTest, Notify_PortsChangedOnAHostThreadAnswersOneAndRefreshesLater)
{
    changeLists();
    int32_t answer = 0;
    {
        // The notification is sent from a host thread; answer is read only after the thread's
        // block ends.
        HostThread thread([&] { answer = sink->MPNotify(portsChanged()); });
        thread.waitStalled();
    }
    EXPECT_EQ(answer, 1);
    // Nothing refreshed before the GUI thread ran.
    EXPECT_EQ(component->inputOutput(1)->portNumber(1), oldSurfaceOutput);
    EXPECT_TRUE(host.portUses().isEmpty());

    // Events are pumped until the surface output has no number, the visible sign that the posted
    // refresh ran.
    ASSERT_TRUE(pumpEventsUntil([&] { return component->inputOutput(1)->portNumber(1) == 0; }));
    expectRefreshed();
}

TEST_F(PortsChangedTest, Notify_PostedRefreshKeepsTheComponentUntilItRan)
{
    int32_t answer = 0;
    {
        HostThread thread([&] { answer = sink->MPNotify(portsChanged()); });
        thread.waitStalled();
    }
    EXPECT_EQ(answer, 1);
    // The host lets go of the component before the GUI thread ran the refresh.
    component->MPDisconnect();
    // Kept only to ask tearingDown after the test's own reference is gone.
    CompIMPInitialise* held = component;
    unknown->Release();
    // Nulled so TearDown neither disconnects nor releases a second time.
    component = nullptr;
    // The posted refresh's reference: the teardown has not begun (the object is alive either way
    // until the GUI thread runs).
    EXPECT_FALSE(held->tearingDown());
    // Running the posted refresh drops its reference, which should bring the server's count down
    // to zero.
    EXPECT_TRUE(pumpEventsUntil([] { return CAppServer::referenceCount() == 0; }));
}

TEST_F(PortsChangedTest, Notify_RefreshRacesDisconnectionAndReconnection)
{
    // The disconnection deletes the proxies without the component mutex while the GUI thread
    // refreshes them: the refresh must hold the memory API's lock.
    std::atomic<bool> stop{false};
    // Twenty rounds of disconnecting and reconnecting on a host thread, while the GUI thread below
    // keeps refreshing.
    HostThread churn([&] {
        for (int round = 0; round < 20; ++round) {
            component->MPDisconnect();
            uint32_t flags = 0x40;
            component->MPConnect(host.unknown(), host.output(), MPINIT_DEFAULT, 0, &flags);
        }
        stop = true;
    });
    int refreshes = 0;
    // The deadline bounds the loop in case the churn thread never sets stop.
    const QDeadlineTimer deadline(60000);
    while (!stop.load() && !deadline.hasExpired()) {
        sinkObject()->doPortsChanged();
        ++refreshes;
        // Lets work posted to the GUI thread run while the churn continues.
        QCoreApplication::processEvents();
    }
    EXPECT_TRUE(churn.waitPumping());
    // At least one refresh must have run during the churn for the race to have been exercised.
    EXPECT_GT(refreshes, 0);
}

// ---- The plug-in images in the product folder ----------------------------------------------------

TEST(PluginImages, Product_ImagesLieBesideTheComponentModule)
{
    for (const char* name : {"image_off.png", "image_on.png"}) {
        // VORN_PRODUCT_DIR is a string literal joined at compile time with the subfolder.
        const QString path = QDir(QStringLiteral(VORN_PRODUCT_DIR "/component")).filePath(QString::fromLatin1(name));
        const QImage image(path);
        EXPECT_FALSE(image.isNull()) << path.toStdString();
        // Both images must load and be 64 by 64 pixels.
        EXPECT_EQ(image.size(), QSize(64, 64)) << name;
    }
}

// ---- An upload recall through the real memory API ------------------------------------------------

// The component on the real memory API over the shipped data, connected to the fake host, with the
// tone generator's ports chosen only in the preferences.
class RecallShippedTest : public ComponentTest {
protected:
    void SetUp() override
    {
        ComponentTest::SetUp();
        ASSERT_TRUE(m_settings.isValid());
        // Both the native and INI user settings are redirected into the temporary directory, so
        // preferences never touch the real user settings.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settings.path());
        // The shipped data is copied into the product folder before the component is made, so the
        // real memory API works on that copy.
        ASSERT_TRUE(copyTree(QStringLiteral(VORN_DATA_DIR), m_product.path()));
        // With no factory the component uses the real memory API.
        CompIMPInitialise::setMemAPIFactory(nullptr);
        component = makeComponent();
        ASSERT_NE(component, nullptr);
        unknown = static_cast<IMPInitialise*>(component);
        uint32_t flags = 0x40;
        ASSERT_EQ(component->MPConnect(host.unknown(), host.output(), MPINIT_DEFAULT, 0, &flags), kSuccess);
        ASSERT_NE(component->memAPI(), nullptr);
        services = queryInterface<IMPServices>(unknown, IMPServicesInterfaceID());
        ASSERT_NE(services, nullptr);
        IPrefsQuery* prefs = component->prefs();
        ASSERT_NE(prefs, nullptr);
        // The ports are set only in the preferences; no proxy has them selected yet.
        prefs->setProperty(IPrefsQuery::kInputPort, Loopback::kInput1.toString());
        prefs->setProperty(IPrefsQuery::kOutputPort, Loopback::kOutput1.toString());
        // A one-unit interval keeps the upload quick; the termination test raises it.
        prefs->setProperty(IPrefsQuery::kDumpTransmitInterval, 1);
        host.clearLogs();
    }
    void TearDown() override
    {
        if (component) {
            component->MPDisconnect();
            releaseAndWait(unknown);
        }
        ComponentTest::TearDown();
    }

    QTemporaryDir m_settings;
    FakeHost host;
    CompIMPInitialise* component = nullptr;
    IUnknown* unknown = nullptr;
    IMPServices* services = nullptr;
};

TEST_F(RecallShippedTest, Recall_UploadThroughTheHostSendsDumpsAsRecordsAndReportsInOrder)
{
    // Before: no port selected; the recall takes them from the preferences.
    ASSERT_EQ(component->inputOutput(0)->portNumber(1), 0u);
    FeatureSet set = featureSet(services, true);
    EXPECT_EQ(set.result, kSuccess);
    // With the real memory API the features differ from the fallback: other names and other
    // values.
    EXPECT_EQ(set.first, 0xFFFFFFFFu);
    EXPECT_FALSE(set.names.isEmpty());
    EXPECT_NE(set.names, QStringLiteral("All;Current"));
    EXPECT_FALSE(set.flag);
    EXPECT_EQ(set.fifth, 1u);

    RecordingProgressHandler handler;
    int32_t result = 1;
    // The recall runs on a host thread while the GUI loop is pumped, for up to 120 seconds.
    HostThread thread([&] { result = services->MPRecall(true, &handler, 0x7); });
    ASSERT_TRUE(thread.waitPumping(120000));
    EXPECT_EQ(result, kSuccess);

    TInputOutput* tone = component->inputOutput(0);
    // The recall selected the preference ports on the tone generator's proxy.
    EXPECT_EQ(tone->portIdentity(0), Loopback::kInput1);
    EXPECT_EQ(tone->portIdentity(1), Loopback::kOutput1);
    const uint32_t output = host.loopback().numberOf(true, Loopback::kOutput1);
    EXPECT_EQ(tone->portNumber(1), output);

    host.flush();
    const QVector<FakeHost::SentRecord> sent = host.sentRecords();
    int dumps = 0;
    // Every record must be answered kSuccess and leave on the tone output; for each
    // system-exclusive record, its data length must match the event length.
    for (const FakeHost::SentRecord& record : sent) {
        EXPECT_EQ(record.answer, kSuccess);
        EXPECT_EQ(record.event.port, output);
        if (record.event.kind == MPEVENT_SYSEX) {
            ++dumps;
            EXPECT_EQ(uint32_t(record.sysex.size()), record.event.length);
            EXPECT_EQ(uint8_t(record.sysex.back()), 0xF7);
        }
    }
    EXPECT_GT(dumps, 2);
    // The records reached the instrument's port as they were sent.
    EXPECT_EQ(host.loopback().sent().size(), dumps);

    const QList<RecordingProgressHandler::Progress> progress = handler.progressSnapshot();
    ASSERT_FALSE(progress.isEmpty());
    QStringList texts;
    // Starting at -1 lets the first report carry any value of 0 or more; after that, values must
    // never go down.
    int last = -1;
    for (const RecordingProgressHandler::Progress& report : progress) {
        EXPECT_GE(report.value, last) << report.text.toStdString();
        last = report.value;
        // Texts are collected once each, in the order they first appeared.
        if (!texts.contains(report.text))
            texts.append(report.text);
    }
    EXPECT_EQ(progress.last().value, 100);
    EXPECT_EQ(progress.last().text, QStringLiteral("Completed upload of Multi, Normal User 1, Normal User 2"));
    // The multi first; every report before the completion tells an upload.
    EXPECT_EQ(texts.first(), QStringLiteral("Uploading Multi"));
    // Every text except the last, which is the completion text.
    for (const QString& text : texts.mid(0, texts.size() - 1))
        EXPECT_TRUE(text.startsWith(QStringLiteral("Uploading "))) << text.toStdString();
    EXPECT_TRUE(handler.errorSnapshot().isEmpty());

    // After a finished recall, terminating answers kAborted, just as when nothing ran.
    EXPECT_EQ(services->MPTerminateRecall(), kAborted);
}

TEST_F(RecallShippedTest, Recall_TerminatingARunningRecallEndsItAborted)
{
    RecordingProgressHandler handler;
    // A slow pace keeps the recall running until it is terminated.
    component->prefs()->setProperty(IPrefsQuery::kDumpTransmitInterval, 200);
    int32_t result = 1;
    HostThread thread([&] { result = services->MPRecall(true, &handler, 0x7); });
    // The first progress report shows that the recall has started.
    ASSERT_TRUE(pumpEventsUntil([&] { return !handler.progressSnapshot().isEmpty(); }));
    int32_t terminated = 0;
    // Termination comes from a second host thread while the recall thread is still busy.
    HostThread terminate([&] { terminated = services->MPTerminateRecall(); });
    ASSERT_TRUE(terminate.waitPumping());
    EXPECT_EQ(terminated, kAborted);
    // The recall thread ends only after the termination, and its result must be kAborted.
    ASSERT_TRUE(thread.waitPumping());
    EXPECT_EQ(result, kAborted);
}

} // namespace
