/*
 * Tests moving work onto the GUI thread. mainThreadRunning tells whether the caller is on the
 * application's thread; TMarshallEvent posted to CAppServer::s_marshallDispatcher runs a function
 * on its target later on that thread, in posting order. CSimpleNotifier follows a FakeMemAPI
 * parameter, brings changes to a Qt slot on the GUI thread and writes values back. WithApplication
 * makes a QCoreApplication per test, and runUntil pumps its events; s_calls gathers what the
 * marshalled functions saw.
 */
#include "FakeMemAPI.h"
#include "RunningMemAPITask.h"

#include <CAppServer.h>
#include <CSimpleNotifier.h>
#include <MemAPITask.h>
#include <NS_Utilities.h>
#include <TMarshallEvent.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <functional>
#include <thread>
#include <vector>

namespace {

// One application per test; each case runs in a process of its own.
class WithApplication : public ::testing::Test {
protected:
    // Runs the GUI thread's events until `done` holds (bounded).
    static bool runUntil(const std::function<bool()>& done)
    {
        // Events are pumped in slices of up to 20 ms until done holds or 10 s pass; the final
        // check is the answer.
        QDeadlineTimer deadline(10000);
        while (!done() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return done();
    }

    // Qt needs argc and argv to outlive the application, and these members are declared before
    // app, so they are initialised first.
    int m_argc = 1;
    char m_name[5] = "test";
    char* m_argv[2] = {m_name, nullptr};
    QCoreApplication app{m_argc, m_argv};
};

struct Call {
    QString target;
    unsigned value;
    bool onGuiThread;
};
// A global, because record and recordNumber are plain functions handed to TMarshallEvent.
std::vector<Call> s_calls;

void record(QObject* target)
{
    // A null target is recorded with an empty name.
    s_calls.push_back({target ? target->objectName() : QString(), 0, NS_Utilities::mainThreadRunning()});
}

void recordNumber(QObject* target, unsigned value)
{
    s_calls.push_back({target ? target->objectName() : QString(), value, NS_Utilities::mainThreadRunning()});
}

class Receiver : public QObject {
    Q_OBJECT
public slots:
    // onGuiThread stays true only if every call ran on the GUI thread.
    void voicesChanged(int value)
    {
        values.push_back(value);
        onGuiThread = onGuiThread && NS_Utilities::mainThreadRunning();
    }

public:
    std::vector<int> values;
    bool onGuiThread = true;
};

} // namespace

// ---- Main thread ----------------------------------------------------------------------------------

TEST(MainThread, FalseWithoutAnApplication)
{
    // No QCoreApplication exists in this test.
    EXPECT_FALSE(NS_Utilities::mainThreadRunning());
}

TEST_F(WithApplication, MainThreadRunningOnlyOnTheApplicationThread)
{
    EXPECT_TRUE(NS_Utilities::mainThreadRunning());
    bool onWorker = true;
    std::thread([&onWorker] { onWorker = NS_Utilities::mainThreadRunning(); }).join();
    EXPECT_FALSE(onWorker);
}

// ---- Marshalled calls -------------------------------------------------------------------------------

TEST_F(WithApplication, MarshalledCallsRunLaterOnTheGuiThreadInPostingOrder)
{
    s_calls.clear();
    QObject first;
    first.setObjectName(QStringLiteral("first"));
    QObject second;
    second.setObjectName(QStringLiteral("second"));
    auto* doomed = new QObject;
    doomed->setObjectName(QStringLiteral("doomed"));

    std::thread poster([&] {
        QCoreApplication::postEvent(CAppServer::s_marshallDispatcher, new TMarshallEvent(&first, record));
        QCoreApplication::postEvent(CAppServer::s_marshallDispatcher, new TMarshallEvent(doomed, record));
        QCoreApplication::postEvent(CAppServer::s_marshallDispatcher,
                                    new TMarshallEvent(&second, recordNumber, 1236u));
        QCoreApplication::postEvent(CAppServer::s_marshallDispatcher, new TMarshallEvent(&first, recordNumber, 7u));
    });
    poster.join(); // returned with no event loop running anywhere
    EXPECT_TRUE(s_calls.empty());
    delete doomed; // before delivery: its call is skipped

    // After three calls, one more processEvents gives a fourth call the chance to show; a count of
    // 3 proves the deleted target's call was skipped.
    ASSERT_TRUE(runUntil([] { return s_calls.size() >= 3; }));
    QCoreApplication::processEvents();
    ASSERT_EQ(s_calls.size(), 3u);
    EXPECT_EQ(s_calls[0].target, QStringLiteral("first"));
    EXPECT_EQ(s_calls[1].target, QStringLiteral("second"));
    EXPECT_EQ(s_calls[1].value, 1236u);
    EXPECT_EQ(s_calls[2].target, QStringLiteral("first"));
    EXPECT_EQ(s_calls[2].value, 7u);
    for (const Call& call : s_calls)
        EXPECT_TRUE(call.onGuiThread);
}

// ---- The simple notifier --------------------------------------------------------------------------

TEST_F(WithApplication, SimpleNotifierFollowsItsParameterAndWritesIt)
{
    FakeMemAPI api;
    // The fake resolves this address text to the element, parameter and channel triple used in the
    // writes below.
    api.addresses.insert(QStringLiteral("00kMixPart/kPartPrgNo"), [] {
        IMemAPI::TSingleAddress entry;
        entry.element = 0x37;
        entry.parameter = 2;
        entry.channel = 4;
        return entry;
    }());
    RunningMemAPITask task(&api);
    api.task = &task;

    Receiver receiver;
    // The slot text is in the form Qt's SLOT macro produces.
    auto* notifier = new CSimpleNotifier(&receiver, "programNotifier");
    ASSERT_EQ(CSimpleNotifier::Create(api, &receiver, QStringLiteral("00kMixPart/kPartPrgNo"), 4,
                                      "1voicesChanged( int )", notifier, nullptr),
              0);
    EXPECT_EQ(notifier->address(), QStringLiteral("00kMixPart/kPartPrgNo"));

    // A write on another thread reaches the slot on the GUI thread.
    std::thread([&api] { api.MAPI_setIndParam(0x37, 2, 4, 42, 0xFFFFFFFFu, IMemAPI::kPostNotify); }).join();
    ASSERT_TRUE(runUntil([&] { return !receiver.values.empty(); }));
    EXPECT_EQ(receiver.values, std::vector<int>{42});
    EXPECT_TRUE(receiver.onGuiThread);
    EXPECT_EQ(notifier->value(), 42);

    // The notifier's own write goes to the parameter and comes back as a report.
    EXPECT_EQ(notifier->setValue(9), 0);
    EXPECT_EQ(api.storedValue(0x37, 2, 4), 9);
    ASSERT_TRUE(runUntil([&] { return receiver.values.size() >= 2; }));
    EXPECT_EQ(receiver.values.back(), 9);

    // A notifier deleted while its report is queued, delivered or posted never calls the slot.
    std::thread([&api] { api.MAPI_setIndParam(0x37, 2, 4, 10, 0xFFFFFFFFu, IMemAPI::kPostNotify); }).join();
    // Deleted while its report from the write above is still pending; processEvents then shows the
    // slot was not called, and the observer is gone.
    delete notifier;
    QCoreApplication::processEvents();
    EXPECT_EQ(receiver.values.back(), 9);
    EXPECT_EQ(api.MAPI_findObserver(FakeMemAPI::keyOf(0x37, 2, 4), nullptr), nullptr);
}

#include "test_marshalling.moc"
