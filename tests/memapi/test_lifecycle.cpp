#include "MemAPIFixture.h"

#include "MapFixture.h"
#include "QtWarnings.h"

#include <CPrmCtrl.h>
#include <CRemoteCtrlMng.h>
#include <CSynthMemory.h>
#include <InstrumentFacts.h>
#include <PirelQObj.h>
#include <ResultCodes.h>
#include <TotalRecall.h>

#include <QFile>
#include <QLocale>
#include <QPointer>
#include <QSignalSpy>
#include <QThread>
#include <QTimer>
#include <QTranslator>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

using namespace ResultCodes;

namespace {

const CFUUIDBytes kOtherId = {{0x27, 0x6D, 0x36, 0xC7, 0xA7, 0x38, 0x44, 0x2A, 0xA2, 0xE4, 0xA5, 0x4D, 0x6C, 0x41,
                               0xE3, 0x05}};

using MemAPIObject = MemAPITest;
using MemAPIInit = MemAPITest;
using MemAPIWorkerTask = MemAPITest;
using MemAPITranslator = MemAPITest;

int32_t countOf(IUnknown* factory)
{
    return static_cast<PirelMemAPIFactory*>(factory)->refCount();
}

// ---- Factory ------------------------------------------------------------------------------------

TEST(MemAPIFactory, SharesOneFactoryWhileItLives)
{
    IUnknown* first = MemAPI_Factory();
    IUnknown* second = MemAPI_Factory();
    EXPECT_EQ(first, second);
    EXPECT_EQ(2, countOf(first));
    EXPECT_EQ(1u, second->Release());
    EXPECT_EQ(0u, first->Release());

    IUnknown* third = MemAPI_Factory();
    EXPECT_EQ(1, countOf(third));
    EXPECT_EQ(2u, third->AddRef());
    third->Release();
    third->Release();
}

TEST(MemAPIFactory, AnswersOnlyTheMemoryApiIdentifier)
{
    RecordingUserReporter reporter;
    TempModuleDir dir;
    IUnknown* factory = MemAPI_Factory();
    EXPECT_EQ(kNoInterface, factory->QueryInterface(bytesOf(IMemAPIInterfaceID()), nullptr));

    void* out = &out;
    EXPECT_EQ(kNoInterface, factory->QueryInterface(bytesOf(IUnknownInterfaceID()), &out));
    EXPECT_EQ(nullptr, out);
    out = &out;
    EXPECT_EQ(kNoInterface, factory->QueryInterface(kOtherId, &out));
    EXPECT_EQ(nullptr, out);

    void* one = nullptr;
    void* two = nullptr;
    ASSERT_EQ(kSuccess, factory->QueryInterface(bytesOf(IMemAPIInterfaceID()), &one));
    ASSERT_EQ(kSuccess, factory->QueryInterface(bytesOf(IMemAPIInterfaceID()), &two));
    ASSERT_NE(one, nullptr);
    EXPECT_NE(one, two);
    // The factory keeps no reference: each object goes with its own one.
    EXPECT_EQ(0u, static_cast<IMemAPI*>(one)->Release());
    EXPECT_EQ(0u, static_cast<IMemAPI*>(two)->Release());
    EXPECT_EQ(0u, factory->Release());
}

// Two threads each take and give back a factory reference many times; the number of factories
// handed out that fail `wrong`.
int churnOnTwoThreads(const std::function<bool(IUnknown*)>& wrong)
{
    std::atomic<int> failures{0};
    auto churn = [&] {
        for (int i = 0; i < 20000; ++i) {
            IUnknown* factory = MemAPI_Factory();
            if (wrong(factory))
                ++failures;
            factory->Release();
        }
    };
    std::thread a(churn);
    std::thread b(churn);
    a.join();
    b.join();
    return failures.load();
}

// With one reference held all along there is only one factory, and the counts add up.
TEST(MemAPIFactory, ConcurrentFactoryAndReleaseKeepOneFactory)
{
    IUnknown* held = MemAPI_Factory();
    EXPECT_EQ(0, churnOnTwoThreads([held](IUnknown* factory) { return factory != held; }));
    EXPECT_EQ(1, countOf(held));
    EXPECT_EQ(0u, held->Release());
}

// A caller that meets a factory while another thread gives its last reference back gets a live
// factory, never the one being deleted (which the sanitizer would catch as a use after free).
TEST(MemAPIFactory, ConcurrentCreationAndLastReleaseNeverHandOutADyingFactory)
{
    EXPECT_EQ(0, churnOnTwoThreads([](IUnknown* factory) { return countOf(factory) < 1; }));
    IUnknown* fresh = MemAPI_Factory();
    EXPECT_EQ(1, countOf(fresh));
    fresh->Release();
}

// ---- The object's component rules ----------------------------------------------------------------

TEST_F(MemAPIObject, AnswersItsTwoInterfacesWithItself)
{
    IMemAPI* api = createMemAPI();
    ASSERT_NE(api, nullptr);
    void* out = nullptr;
    EXPECT_EQ(kSuccess, api->QueryInterface(bytesOf(IUnknownInterfaceID()), &out));
    EXPECT_EQ(static_cast<void*>(api), out);
    out = nullptr;
    EXPECT_EQ(kSuccess, api->QueryInterface(bytesOf(IMemAPIInterfaceID()), &out));
    EXPECT_EQ(static_cast<void*>(api), out);
    EXPECT_EQ(4u, api->AddRef());

    out = &out;
    EXPECT_EQ(kNoInterface, api->QueryInterface(kOtherId, &out));
    EXPECT_EQ(nullptr, out);

    EXPECT_EQ(3u, api->Release());
    EXPECT_EQ(2u, api->Release());
    EXPECT_EQ(1u, api->Release());
    EXPECT_EQ(0u, api->Release());
}

// ---- Initialisation -----------------------------------------------------------------------------

TEST_F(MemAPIInit, BuildsTheMemoryImageFromTheShippedData)
{
    ASSERT_TRUE(installModuleTree(dir, QStringLiteral(VORN_DATA_DIR)));
    IMemAPI* api = createMemAPI();
    CSynthMemory* memory = pirel(api)->synthMemory();
    ASSERT_NE(memory, nullptr);
    EXPECT_NE(memory->GetMultiPrmCtrl(), nullptr);
    EXPECT_NE(memory->GetVoicePrmCtrl(), nullptr);
    EXPECT_TRUE(reporter.criticals.isEmpty());
    EXPECT_EQ(nullptr, api->MAPI_ioProxy(1));
    api->Release();
}

TEST_F(MemAPIInit, WithoutDefinitionsStillHandsOutTheObject)
{
    IMemAPI* api = createMemAPI();
    ASSERT_NE(api, nullptr);
    EXPECT_EQ(1, reporter.criticals.size());
    EXPECT_NE(api->MAPI_qself(), nullptr);

    bool shown = false;
    bool other = false;
    const uint8_t bytes[3] = {0xF0, 0x7D, 0xF7};
    QByteArray buffer;
    QDataStream stream(&buffer, QIODevice::WriteOnly);
    EXPECT_EQ(kFailure, api->MAPI_getIndParamEditState(0x37, 0, 0, shown, other));
    // The memory image is there, its maps empty: the message is offered to them and goes nowhere.
    EXPECT_EQ(kSuccess, api->MAPI_readMIDIFromPort(0, bytes, 3, true, false));
    // Without preferences the stream has nothing to hold.
    EXPECT_EQ(kUnexpected, api->MAPI_saveViaStream(stream));
    EXPECT_EQ(0u, api->Release());
    EXPECT_EQ(1, reporter.criticals.size());
}

TEST_F(MemAPIInit, MakesTheQtSideObjectAndTheRecallLogicOnTheGuiThread)
{
    IMemAPI* api = createMemAPI();
    QObject* qself = api->MAPI_qself();
    ASSERT_NE(qself, nullptr);
    EXPECT_STREQ("PirelIMemAPIQObject", qself->metaObject()->className());
    EXPECT_EQ(qself, pirel(api)->qself());
    EXPECT_EQ(static_cast<PirelIMemAPI*>(api), pirel(api)->qself()->memAPI());
    ASSERT_NE(pirel(api)->recallLogic(), nullptr);
    EXPECT_STREQ("RecallLogic", pirel(api)->recallLogic()->metaObject()->className());
    EXPECT_EQ(app.thread(), qself->thread());
    EXPECT_EQ(app.thread(), pirel(api)->recallLogic()->thread());

    QPointer<QObject> qobject(qself);
    QPointer<QObject> logic(pirel(api)->recallLogic());
    api->Release();
    // Released on the GUI thread: both go at once.
    EXPECT_TRUE(qobject.isNull());
    EXPECT_TRUE(logic.isNull());
}

// The host may make and drop the object on a thread of its own: the Qt-side object and the recall
// logic still live on the GUI thread, and they go there once its events run.
TEST_F(MemAPIObject, MadeAndReleasedOffTheGuiThreadLeavesNothing)
{
    QPointer<QObject> qobject;
    QPointer<QObject> logic;
    QThread* qobjectThread = nullptr;
    QThread* logicThread = nullptr;
    bool qselfClearedBeforeItGoes = false;
    std::thread host([&] {
        IMemAPI* api = createMemAPI();
        qobject = api->MAPI_qself();
        logic = pirel(api)->recallLogic();
        qobjectThread = qobject->thread();
        logicThread = logic->thread();
        auto* side = pirel(api)->qself();
        api->MAPI_memApiTaskObject(nullptr);
        api->Release();
        // Not yet deleted (its thread has not run), but cut off from the memory-API object.
        qselfClearedBeforeItGoes = side->memAPI() == nullptr;
    });
    host.join();
    EXPECT_EQ(app.thread(), qobjectThread);
    EXPECT_EQ(app.thread(), logicThread);
    EXPECT_TRUE(qselfClearedBeforeItGoes);
    EXPECT_TRUE(runUntil([&] { return qobject.isNull() && logic.isNull(); }));
}

struct SurfaceReleaseCase {
    const char* name;
    bool madeOnAHostThread;
};

void PrintTo(const SurfaceReleaseCase& c, std::ostream* out)
{
    *out << c.name;
}

class MemAPISurfaceRelease : public MemAPITest, public ::testing::WithParamInterface<SurfaceReleaseCase> {};

// On the shipped data the control surface's 100 ms timer runs on the GUI thread; a host that gives
// the last reference back on a thread of its own leaves nothing of it behind: no warning about a
// timer stopped from the wrong thread, and no tick into the deleted surface manager while the GUI
// thread goes on (the sanitizer would catch one).
TEST_P(MemAPISurfaceRelease, ReleasedOnAHostThreadLeavesNoSurfaceTimerBehind)
{
    const SurfaceReleaseCase& c = GetParam();
    QtWarnings warnings;
    ASSERT_TRUE(installModuleTree(dir, QStringLiteral(VORN_DATA_DIR)));
    IMemAPI* api = nullptr;
    if (c.madeOnAHostThread) {
        std::thread maker([&api] { api = createMemAPI(); });
        maker.join();
    } else {
        api = createMemAPI();
    }
    ASSERT_NE(api, nullptr);
    ASSERT_NE(pirel(api)->synthMemory()->GetMultiPrmCtrl(), nullptr);
    CRemoteCtrlMng* manager = pirel(api)->synthMemory()->GetMultiPrmCtrl()->GetRemoteCtrlMng();
    ASSERT_TRUE(runUntil([manager] { return manager->TimerId() != 0; }));
    // A refresh is due at the next tick, so a tick that still reached the manager would draw.
    manager->StartRefreshTimer(InstrumentFacts::kRefreshAll, 100);

    std::thread host([api] { api->Release(); });
    host.join();

    // Three of the surface's periods on the GUI thread, deferred deletions included.
    QTimer periods;
    QSignalSpy elapsed(&periods, &QTimer::timeout);
    periods.start(100);
    for (int period = 0; period < 3; ++period)
        ASSERT_TRUE(elapsed.wait(2000));
    EXPECT_TRUE(warnings.taken().isEmpty()) << warnings.taken().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(reporter.criticals.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(MemAPIObject, MemAPISurfaceRelease,
                         ::testing::Values(SurfaceReleaseCase{"made on the GUI thread", false},
                                           SurfaceReleaseCase{"made on a host thread", true}));

// ---- The worker task ----------------------------------------------------------------------------

TEST_F(MemAPIWorkerTask, MadeOnFirstRequestAndStoppedByTheLastRelease)
{
    IMemAPI* api = createMemAPI();
    int32_t status = -1;
    MemAPITask* task = api->MAPI_memApiTaskObject(&status);
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(kSuccess, status);
    EXPECT_EQ(task, api->MAPI_memApiTaskObject(nullptr));
    EXPECT_NE(nullptr, dynamic_cast<PirelMemAPITask*>(task));
    EXPECT_TRUE(runUntil([&] { return task->isRunning(); }));

    std::atomic<bool> finished{false};
    QObject::connect(task, &QThread::finished, task, [&] { finished = true; }, Qt::DirectConnection);
    EXPECT_EQ(0u, api->Release());
    EXPECT_TRUE(finished.load());
}

// ---- The translator -----------------------------------------------------------------------------

// A translation of one text of the Qt-side object into German, as lrelease writes it.
const unsigned char kGermanQm[] = {
    0x3c, 0xb8, 0x64, 0x18, 0xca, 0xef, 0x9c, 0x95, 0xcd, 0x21, 0x1c, 0xbf, 0x60, 0xa1, 0xbd, 0xdd, 0xa7, 0x00,
    0x00, 0x00, 0x02, 0x64, 0x65, 0x42, 0x00, 0x00, 0x00, 0x08, 0x07, 0x39, 0xfe, 0xe5, 0x00, 0x00, 0x00, 0x00,
    0x69, 0x00, 0x00, 0x00, 0x60, 0x03, 0x00, 0x00, 0x00, 0x26, 0x00, 0x46, 0x00, 0x65, 0x00, 0x68, 0x00, 0x6c,
    0x00, 0x65, 0x00, 0x72, 0x00, 0x20, 0x00, 0x62, 0x00, 0x65, 0x00, 0x69, 0x00, 0x6d, 0x00, 0x20, 0x00, 0x4f,
    0x00, 0x65, 0x00, 0x66, 0x00, 0x66, 0x00, 0x6e, 0x00, 0x65, 0x00, 0x6e, 0x08, 0x00, 0x00, 0x00, 0x00, 0x06,
    0x00, 0x00, 0x00, 0x12, 0x45, 0x72, 0x72, 0x6f, 0x72, 0x20, 0x6f, 0x70, 0x65, 0x6e, 0x69, 0x6e, 0x67, 0x20,
    0x66, 0x69, 0x6c, 0x65, 0x07, 0x00, 0x00, 0x00, 0x13, 0x50, 0x69, 0x72, 0x65, 0x6c, 0x49, 0x4d, 0x65, 0x6d,
    0x41, 0x50, 0x49, 0x51, 0x4f, 0x62, 0x6a, 0x65, 0x63, 0x74, 0x01, 0x88, 0x00, 0x00, 0x00, 0x02, 0x01, 0x01};

QString translated()
{
    return QCoreApplication::translate("PirelIMemAPIQObject", "Error opening file");
}

void writeTranslation(const TempModuleDir& dir)
{
    dir.write(QStringLiteral("pirel_") + QLocale::system().name() + QStringLiteral(".qm"),
              QByteArray(reinterpret_cast<const char*>(kGermanQm), sizeof kGermanQm));
}

TEST_F(MemAPITranslator, InstalledFromTheModuleFolderForTheObjectsLife)
{
    writeTranslation(dir);
    IMemAPI* api = createMemAPI();
    EXPECT_NE(nullptr, pirel(api)->translator());
    EXPECT_EQ(QStringLiteral("Fehler beim Oeffnen"), translated());
    api->Release();
    EXPECT_EQ(QStringLiteral("Error opening file"), translated());
}

TEST_F(MemAPITranslator, MissingFileLeavesTheTextsAsTheyAre)
{
    IMemAPI* api = createMemAPI();
    EXPECT_EQ(nullptr, pirel(api)->translator());
    EXPECT_EQ(QStringLiteral("Error opening file"), translated());
    api->Release();
}

// Off the GUI thread the translator is put in and taken out there, in that order.
TEST_F(MemAPITranslator, OfAnObjectMadeOffTheGuiThreadGoesInAndOutThere)
{
    writeTranslation(dir);
    QPointer<QTranslator> translator;
    std::thread host([&] {
        IMemAPI* api = createMemAPI();
        translator = pirel(api)->translator();
        api->Release();
    });
    host.join();
    ASSERT_FALSE(translator.isNull());
    EXPECT_TRUE(runUntil([&] { return translator.isNull(); }));
    EXPECT_EQ(QStringLiteral("Error opening file"), translated());
}

TEST(MemAPITranslatorWithoutApplication, NotMade)
{
    TempModuleDir dir;
    RecordingUserReporter reporter;
    writeTranslation(dir);
    IMemAPI* api = createMemAPI();
    EXPECT_EQ(nullptr, pirel(api)->translator());
    api->Release();
}

} // namespace
