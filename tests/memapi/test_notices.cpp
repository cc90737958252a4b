#include "ShippedMemAPITest.h"

#include <ResultCodes.h>

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QThread>

#include <atomic>

using namespace ResultCodes;

namespace {

constexpr short kPart = 0x37;
constexpr short kPartVolume = 13;

// Runs `work` on a thread of its own and waits for it (bounded, so a deadlock fails the test).
bool runOnOtherThread(const std::function<void()>& work, int timeoutMs = 60000)
{
    std::unique_ptr<QThread> thread(QThread::create(work));
    thread->start();
    const bool ended = thread->wait(QDeadlineTimer(timeoutMs));
    if (!ended) {
        // Left running: the process is about to fail anyway, and destroying it would abort.
        thread.release();
    }
    return ended;
}

} // namespace

// ---- The worker's drain ----------------------------------------------------------------------------

// Soloing a part changes the part status that the multi map queues; the worker reports it to the
// observers of the virtual part-status address.
TEST_F(ShippedMemAPITest, WorkerDrain_QueuedPartStatusReachesItsObservers)
{
    RecordingProxyWidget solo;
    observe(solo, 1, 1, 6);
    RecordingProxyWidget otherPart;
    observe(otherPart, 1, 1, 7);
    core->api()->MAPI_memApiTaskObject(nullptr);

    core->api()->MAPI_lock(true);
    core->multi()->SetSoloStatus(6, true, true);
    core->api()->MAPI_lock(false);

    ASSERT_TRUE(solo.waitForCalls(1));
    flushWorker();
    EXPECT_EQ(1, solo.alerts());
    EXPECT_EQ(core->api()->MAPI_memApiTaskObject(nullptr), solo.calls().first().thread);
    EXPECT_EQ(0, otherPart.alerts());
    EXPECT_EQ(1, core->api()->MAPI_getIndParam(1, 1, 6, false, nullptr));
}

// ---- The Qt-side object ---------------------------------------------------------------------------

TEST_F(ShippedMemAPITest, QtSideDirty_SignalsOnlyChangesAndOnlyOnTheGuiThread)
{
    PirelIMemAPIQObject* qobject = core->qobject();
    QSignalSpy spy(qobject, SIGNAL(onDirty(bool)));
    QList<QThread*> threads;
    QObject::connect(qobject, &PirelIMemAPIQObject::onDirty, qobject,
                     [&threads](bool) { threads.append(QThread::currentThread()); }, Qt::DirectConnection);
    qobject->dirty(true);
    qobject->dirty(true);
    ASSERT_EQ(1, spy.count());
    EXPECT_TRUE(spy.first().first().toBool());

    // A change on another thread is told on the GUI thread, once it runs.
    ASSERT_TRUE(runOnOtherThread([qobject] { qobject->dirty(false); }));
    EXPECT_FALSE(qobject->isEditBufferDirty());
    EXPECT_EQ(1, spy.count());
    QCoreApplication::processEvents();
    ASSERT_EQ(2, spy.count());
    EXPECT_FALSE(spy.last().first().toBool());

    qobject->dirty(true);
    EXPECT_EQ(3, spy.count());
    EXPECT_EQ(threads, QList<QThread*>(3, QCoreApplication::instance()->thread()));
}

TEST_F(ShippedMemAPITest, QtSideNotifyAll_RefreshesAtOnceOnTheGuiThread)
{
    RecordingProxyWidget a;
    RecordingProxyWidget b;
    observe(a, kPart, kPartVolume, 0);
    observe(b, kPart, kPartVolume, 1);
    core->qobject()->NotifyAll();
    for (RecordingProxyWidget* proxy : {&a, &b}) {
        const QList<RecordingProxyWidget::Call> calls = proxy->calls();
        ASSERT_EQ(1, calls.size());
        EXPECT_EQ(0u, calls.first().extra);
        EXPECT_EQ(QThread::currentThread(), calls.first().thread);
    }
}

// Calls from other threads before the GUI thread gets round to it refresh once; a later call
// posts again.
TEST_F(ShippedMemAPITest, QtSideNotifyAll_ManyCallsOffTheGuiThreadPostOneEvent)
{
    RecordingProxyWidget observer;
    observe(observer, kPart, kPartVolume, 0);
    PirelIMemAPIQObject* qobject = core->qobject();
    PirelIMemAPI* api = core->api();
    ASSERT_TRUE(runOnOtherThread([qobject, api] {
        for (int i = 0; i < 3; ++i)
            qobject->NotifyAll();
        // Off the GUI thread the object itself does nothing.
        api->notifyAllObservers();
    }));
    EXPECT_TRUE(observer.calls().isEmpty());
    QCoreApplication::sendPostedEvents(qobject, NotifyAllMessage::kType);
    ASSERT_EQ(1, observer.calls().size());
    EXPECT_EQ(QThread::currentThread(), observer.calls().first().thread);

    ASSERT_TRUE(runOnOtherThread([qobject] { qobject->NotifyAll(); }));
    QCoreApplication::sendPostedEvents(qobject, NotifyAllMessage::kType);
    EXPECT_EQ(2, observer.calls().size());
}

// ---- Threads --------------------------------------------------------------------------------------

// The GUI thread writes while a MIDI-like thread writes and reads surface messages under the
// object lock, and a third thread keeps registering and dropping observers: every write lands,
// nothing deadlocks.
TEST_F(ShippedMemAPITest, MemAPIThreads_WritersReadersAndObserversDoNotDeadlock)
{
    PirelIMemAPI* api = core->api();
    RecordingProxyWidget steady;
    observe(steady, kPart, kPartVolume, 2);
    // The part the surface's fader sets, alerted from the MIDI-like thread.
    RecordingProxyWidget moved;
    observe(moved, kPart, kPartVolume, 5);
    constexpr int kRounds = 200;
    std::atomic<bool> stop{false};

    std::unique_ptr<QThread> midi(QThread::create([api] {
        // The surface moves another part's fader: part 2 is the GUI thread's.
        const uint8_t fader[3] = {0xE5, 0x00, 0x40};
        for (int i = 0; i < kRounds; ++i) {
            api->MAPI_lock(true);
            api->MAPI_setIndParam(kPart, kPartVolume, 1, i % 100, 0, IMemAPI::kPostNotify);
            api->MAPI_readMIDIFromPort(1, fader, 3, false, true);
            api->MAPI_lock(false);
        }
    }));
    std::unique_ptr<QThread> observers(QThread::create([this, &stop] {
        while (!stop.load()) {
            RecordingProxyWidget transient;
            uint32_t key = 0;
            TMemProxyBasic::makeObserverKey(kPart, kPartVolume, 2, &key);
            core->api()->MAPI_registerObserver(&transient, key, nullptr);
        }
    }));
    midi->start();
    observers->start();
    for (int i = 0; i < kRounds; ++i)
        EXPECT_EQ(kSuccess, api->MAPI_setIndParam(kPart, kPartVolume, 2, i % 100 + 1, 0, IMemAPI::kPostNotify));
    const bool midiEnded = midi->wait(QDeadlineTimer(60000));
    stop.store(true);
    const bool observersEnded = observers->wait(QDeadlineTimer(60000));
    if (!midiEnded || !observersEnded) {
        midi.release();
        observers.release();
        FAIL() << "a thread is stuck";
    }
    flushWorker();
    EXPECT_EQ((kRounds - 1) % 100 + 1, api->MAPI_getIndParam(kPart, kPartVolume, 2, false, nullptr));
    EXPECT_EQ((kRounds - 1) % 100, api->MAPI_getIndParam(kPart, kPartVolume, 1, false, nullptr));
    EXPECT_EQ(64, api->MAPI_getIndParam(kPart, kPartVolume, 5, false, nullptr));
    EXPECT_GE(steady.alerts(), 1);
    EXPECT_GE(moved.alerts(), 1);
}

// The worker sleeps on its condition; the final Release wakes it and returns at once rather than
// after the ten-second warning.
TEST_F(ShippedMemAPITest, MemAPIThreads_ReleaseWithTheWorkerWaitingReturnsPromptly)
{
    MemAPITask* task = core->api()->MAPI_memApiTaskObject(nullptr);
    ASSERT_NE(nullptr, task);
    flushWorker();
    ASSERT_TRUE(task->isRunning());
    QElapsedTimer timer;
    timer.start();
    core.reset();
    EXPECT_LT(timer.elapsed(), 5000);
}

// A task that never got its object sleeps until it is asked to end.
TEST(PirelMemAPITaskAlone, MemAPIThreads_WithoutObjectEndsWhenAsked)
{
    PirelMemAPITask task(nullptr);
    task.start();
    task.alert();
    task.alertProxy(0x37, 13, 0);
    task.requestTermination();
    EXPECT_TRUE(task.wait(QDeadlineTimer(10000)));
}
