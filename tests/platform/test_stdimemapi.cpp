/*
 * Google Test cases for the memory-API object (through FakeMemAPI), its observer registry, the
 * alert task, proxies bound by address name and CSimpleNotifier. QtSide records slot calls and
 * their thread, and CountingProxy counts reports under its own mutex and wakes waiters. ManualTask
 * is never started and exposes takeAlerts, so those tests queue with alertProxy and then deliver
 * on the test thread in that order. RunningMemAPITask delivers on a worker thread, so tests using
 * it wait with waitForReports instead of reading counts at once.
 */
#include "FakeMemAPI.h"
#include "RunningMemAPITask.h"

#include <CSimpleNotifier.h>
#include <MemAPITask.h>
#include <ResultCodes.h>
#include <TMemProxy.h>
#include <TObserverProxy.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QObject>
#include <QThread>
#include <QUuid>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

using namespace ResultCodes;

namespace {

// The Qt-side object's stand-in for the connection tests.
class QtSide : public QObject {
    Q_OBJECT
public:
    // Atomic because the slot-signal test runs the slot on a plain std::thread while the test
    // thread reads the count afterwards.
    std::atomic<int> calls{0};
    // Compared with the emitter's thread id to show the slot ran directly on the emitting thread.
    Qt::HANDLE lastThread = nullptr;
signals:
    void voicesChanged(int value);
public slots:
    void onChanged(int value)
    {
        // The value is stored before the count is raised; the tests read lastValue only after the
        // emit or the thread join has finished.
        lastValue = value;
        lastThread = QThread::currentThreadId();
        ++calls;
    }

public:
    int lastValue = 0;
};

// Counts the reports it gets and the threads they came on; `during` runs inside each report.
class CountingProxy : public TMemProxyBasic {
public:
    // Detaching in the destructor takes the proxy out of the registry before its members go; the
    // temporary-proxy test relies on this to find nothing afterwards.
    ~CountingProxy() override { detachObserver(); }

    // `during` runs before the lock is taken, so it may block or call detachObserver without
    // holding `lock`; `reports` is raised only afterwards, so inside the first report it still
    // reads 0.
    void process(const uint8_t*, int, uint32_t extra) override
    {
        if (during)
            during();
        std::lock_guard<std::mutex> guard(lock);
        ++reports;
        lastExtra = extra;
        threads.insert(std::this_thread::get_id());
        changed.notify_all();
    }

    // Waits (bounded) until at least `count` reports arrived.
    bool waitForReports(int count)
    {
        std::unique_lock<std::mutex> guard(lock);
        // With the predicate, wait_for returns false after ten seconds if `count` was never
        // reached, so a lost delivery fails the test instead of hanging it.
        return changed.wait_for(guard, std::chrono::seconds(10), [&] { return reports >= count; });
    }

    std::function<void()> during;
    std::mutex lock;
    std::condition_variable changed;
    int reports = 0;
    // Starts at 99 so a real extra value of 0 or 1 can be told apart from no report at all.
    uint32_t lastExtra = 99;
    // Collects every thread a report arrived on; the concurrency test expects exactly one, the
    // worker's.
    std::set<std::thread::id> threads;
};

// A bound proxy with an address of its own.
class BoundProxy : public TMemProxy {
public:
    ~BoundProxy() override { detachObserver(); }
    // Counts without a lock; this proxy is only used in tests that deliver nothing from another
    // thread.
    void process(const uint8_t*, int, uint32_t) override { ++reports; }
    int reports = 0;
};

// A task that is never started: the test takes the alerts on its own thread.
class ManualTask : public MemAPITask {
public:
    using MemAPITask::MemAPITask;
    using MemAPITask::takeAlerts;
};

// Builds a one-channel address; each field is narrowed to int16_t, so callers pass small values.
IMemAPI::TSingleAddress address(int element, int parameter, int channel)
{
    IMemAPI::TSingleAddress result;
    result.element = int16_t(element);
    result.parameter = int16_t(parameter);
    result.channel = int16_t(channel);
    result.channelCount = 1;
    return result;
}

} // namespace

// ---- Locking ------------------------------------------------------------------------------------

TEST(StdIMemAPI, LockNestsOnOneThreadAndTryLockFailsFromAnother)
{
    FakeMemAPI api;
    ASSERT_EQ(api.MAPI_lock(true), kSuccess);
    ASSERT_EQ(api.MAPI_lock(true), kSuccess); // the same thread again: recursive
    EXPECT_EQ(api.MAPI_tryLock(), kSuccess);

    // Another thread's tryLock must fail while this thread holds the lock.
    EXPECT_NE(std::async(std::launch::async, [&api] { return api.MAPI_tryLock(); }).get(), kSuccess);

    // Three releases match the two locks and the successful tryLock; only after the last one may
    // another thread take the lock.
    api.MAPI_lock(false);
    api.MAPI_lock(false);
    api.MAPI_lock(false);
    const int32_t other = std::async(std::launch::async, [&api] {
        const int32_t got = api.MAPI_tryLock();
        // The helper thread releases what it took, so the object is not destroyed while locked.
        if (got == kSuccess)
            api.MAPI_lock(false);
        return got;
    }).get();
    EXPECT_EQ(other, kSuccess);
}

TEST(StdIMemAPI, WithoutMutexLockFailsInsteadOfCrashing)
{
    FakeMemAPI api;
    // Per the test name, terminate leaves the object without its mutex; both lock calls must then
    // report kFailure rather than touch it.
    api.terminate();
    EXPECT_EQ(api.MAPI_lock(true), kFailure);
    EXPECT_EQ(api.MAPI_tryLock(), kFailure);
}

TEST(StdIMemAPI, StateAnswers)
{
    FakeMemAPI api;
    EXPECT_EQ(api.MAPI_closingDown(false), kFailure); // running: non-zero
    // MAPI_blocked answers non-zero while notifications run and zero while they are suspended.
    EXPECT_NE(api.MAPI_blocked(), 0);
    api.MAPI_suspendNotifications(true);
    EXPECT_EQ(api.MAPI_blocked(), 0);
    EXPECT_NE(api.MAPI_suspended(), 0);
    api.MAPI_suspendNotifications(false);
    EXPECT_NE(api.MAPI_blocked(), 0);

    api.MAPI_setOnline(3);
    // Only the lowest bit of the online state is checked after setting 3.
    EXPECT_EQ(api.MAPI_online() & 1u, 1u);
    api.MAPI_setIgnoreIntermediateChanges(true);
    EXPECT_TRUE(api.MAPI_ignoreIntermediateChanges());

    // Both calls only need to succeed here; their effect is tested elsewhere.
    EXPECT_EQ(api.MAPI_stringList(1, nullptr), kSuccess);
    EXPECT_EQ(api.MAPI_registerWindowControl("Part Mixer", QUuid(), 0), kSuccess);

    api.MAPI_closingDown(true);
    // Once closing down is set, the query returns kSuccess instead of the non-zero it gave while
    // running.
    EXPECT_EQ(api.MAPI_closingDown(false), kSuccess);
}

TEST(StdIMemAPI, WindowControlsAreKeptByNameLastOneWins)
{
    FakeMemAPI api;
    const QUuid mixer("{0e6c1b2a-55f1-4c4e-9a43-7d0f2b9e8c11}");
    const QUuid detail("{7a1d2c3b-1111-4e22-8f33-444455556666}");
    StdIMemAPI::TWindowControl control;
    // Nothing is registered yet, so the lookup fails.
    EXPECT_FALSE(api.registeredWindowControl("PartMixer", &control));

    EXPECT_EQ(api.MAPI_registerWindowControl("PartMixer", mixer, 3), kSuccess);
    EXPECT_EQ(api.MAPI_registerWindowControl("Detail", detail, 1), kSuccess);
    ASSERT_TRUE(api.registeredWindowControl("PartMixer", &control));
    EXPECT_EQ(control.classId, mixer);
    EXPECT_EQ(control.argument, 3);

    // A second registration under the same name replaces both the class id and the argument.
    EXPECT_EQ(api.MAPI_registerWindowControl("PartMixer", detail, 9), kSuccess);
    ASSERT_TRUE(api.registeredWindowControl("PartMixer", &control));
    EXPECT_EQ(control.classId, detail);
    EXPECT_EQ(control.argument, 9);

    // A null name is refused as kInvalidArgument, and an empty name finds nothing even with a null
    // output pointer.
    EXPECT_EQ(api.MAPI_registerWindowControl(nullptr, mixer, 0), kInvalidArgument);
    EXPECT_FALSE(api.registeredWindowControl(QByteArray(), nullptr));
}

// ---- Connections by signature text ---------------------------------------------------------------

TEST(StdIMemAPI, SignalSlotConnectsAndDisconnectsByText)
{
    FakeMemAPI api;
    QtSide qtSide;
    QtSide receiver;
    api.setQtObject(&qtSide);

    // The leading 2 and 1 follow Qt's SIGNAL and SLOT text convention; both objects live on this
    // thread, so the emit runs the slot at once and lastValue can be read right after.
    EXPECT_EQ(api.MAPI_signalSlot("2voicesChanged(int)", &receiver, "1onChanged(int)", true), kSuccess);
    emit qtSide.voicesChanged(7);
    EXPECT_EQ(receiver.lastValue, 7);
    EXPECT_EQ(api.MAPI_signalSlot("2voicesChanged(int)", &receiver, "1onChanged(int)", false), kSuccess);
    emit qtSide.voicesChanged(8);
    // Still 1: the emit after disconnecting reached nobody.
    EXPECT_EQ(receiver.calls, 1);
}

TEST(StdIMemAPI, MisspelledConnectionIsReported)
{
    FakeMemAPI api;
    QtSide qtSide;
    QtSide other;
    // No Qt-side object has been set yet, so even correct text fails.
    EXPECT_EQ(api.MAPI_signalSlot("2voicesChanged(int)", &other, "1onChanged(int)", true), kFailure); // no Qt-side
    api.setQtObject(&qtSide);
    // "voiceChanged" names no signal, and on the next line "onChange" names no slot; both must
    // fail rather than connect nothing silently.
    EXPECT_EQ(api.MAPI_signalSlot("2voiceChanged(int)", &other, "1onChanged(int)", true), kFailure);
    EXPECT_EQ(api.MAPI_slotSignal("1onChange(int)", &other, "2voicesChanged(int)", true), kFailure);
    EXPECT_EQ(api.MAPI_signalSlot("2voicesChanged(int)", &other, "1onChanged(int)", false), kFailure); // never made
}

TEST(StdIMemAPI, SlotSignalRunsTheSlotOnTheEmittingThread)
{
    FakeMemAPI api;
    QtSide qtSide;
    QtSide sender;
    api.setQtObject(&qtSide);
    // The reverse direction: the Qt-side object's slot receives the signal of `sender`.
    ASSERT_EQ(api.MAPI_slotSignal("1onChanged(int)", &sender, "2voicesChanged(int)", true), kSuccess);

    Qt::HANDLE emitter = nullptr;
    std::thread([&] {
        emitter = QThread::currentThreadId();
        emit sender.voicesChanged(5);
    }).join();
    EXPECT_EQ(qtSide.calls, 1); // ran before the emitter ended, with no event loop anywhere
    EXPECT_EQ(qtSide.lastThread, emitter);
    EXPECT_EQ(qtSide.lastValue, 5);
}

// ---- Observers ---------------------------------------------------------------------------------------

TEST(ObserverKey, FieldsOutsideTheirWidthHaveNoKey)
{
    struct Case {
        int element, parameter, channel;
        bool valid;
        uint32_t key;
    };
    // The key packs element into bits 22 to 31 (0 to 1023), parameter into bits 11 to 21 and
    // channel into bits 0 to 10 (each 0 to 2047). For example 0x37, 2, 5 gives 0x0DC01005; 1023,
    // 2047, 2047 fills all 32 bits.
    const Case cases[] = {
        {0x37, 2, 5, true, (0x37u << 22) | (2u << 11) | 5u},
        {1023, 2047, 2047, true, 0xFFFFFFFFu},
        {0, 0, 0, true, 0},
        {0x37, 2, -1, false, 0}, // would set every bit
        {-1, 0, 0, false, 0},
        {0, -3, 0, false, 0},
        {1024, 0, 0, false, 0},
        {0, 2048, 0, false, 0},
        {0, 0, 2048, false, 0},
    };
    for (const Case& c : cases) {
        uint32_t key = 0;
        // The streamed values name the failing case; the key is compared only for valid cases.
        EXPECT_EQ(TMemProxyBasic::makeObserverKey(c.element, c.parameter, c.channel, &key), c.valid)
            << c.element << " " << c.parameter << " " << c.channel;
        if (c.valid) {
            EXPECT_EQ(key, c.key);
        }
    }
}

TEST(ObserverRegistry, AlertReachesTheObserversOfItsKeyOnly)
{
    FakeMemAPI api;
    CountingProxy hit;
    CountingProxy missed;
    // The third argument is the optional status output, left null here.
    api.MAPI_registerObserver(&hit, FakeMemAPI::keyOf(0x37, 2, 5), nullptr);
    api.MAPI_registerObserver(&missed, FakeMemAPI::keyOf(0x37, 2, 6), nullptr);
    EXPECT_EQ(api.MAPI_findObserver(FakeMemAPI::keyOf(0x37, 2, 5), nullptr), &hit);

    ManualTask task(&api); // not started: takeAlerts runs here
    task.alertProxy(0x37, 2, 5);
    task.alertProxy(0x37, 2, 5); // coalesces
    task.alertProxy(0x37, 2, -1); // no key: dropped, and collides with nobody
    // One address remains: the repeat merged into the first, and the channel -1 alert never
    // entered the queue.
    EXPECT_EQ(task.queuedAddressCount(), 1);
    task.takeAlerts();
    EXPECT_EQ(hit.reports, 1);
    // Extra 1 marks a change report.
    EXPECT_EQ(hit.lastExtra, 1u);
    EXPECT_EQ(missed.reports, 0);

    // Asking every observer to show the memory again is no change report.
    api.refreshAllObservers();
    EXPECT_EQ(hit.reports, 2);
    EXPECT_EQ(hit.lastExtra, 0u);
    EXPECT_EQ(missed.reports, 1);

    // Registering with another object ends the first registration.
    {
        FakeMemAPI other;
        other.MAPI_registerObserver(&missed, FakeMemAPI::keyOf(0x37, 2, 6), nullptr);
        EXPECT_EQ(api.MAPI_findObserver(FakeMemAPI::keyOf(0x37, 2, 6), nullptr), nullptr);
        EXPECT_EQ(missed.observedBy(), &other);
    }
    EXPECT_FALSE(missed.isObserving()); // the other object ended it when it went

    // Unregistering needs the key it was registered under; a destroyed proxy is gone from the
    // dictionary.
    EXPECT_EQ(api.MAPI_unregisterObserver(&hit, FakeMemAPI::keyOf(0x37, 2, 6)), kFailure);
    {
        CountingProxy temporary;
        api.MAPI_registerObserver(&temporary, FakeMemAPI::keyOf(1, 1, 1), nullptr);
    }
    // The status output receives kFailure when no observer is found.
    int32_t status = 0;
    EXPECT_EQ(api.MAPI_findObserver(FakeMemAPI::keyOf(1, 1, 1), &status), nullptr);
    EXPECT_EQ(status, kFailure);
}

TEST(ObserverRegistry, AnObserverMayUnregisterItselfDuringItsReport)
{
    FakeMemAPI api;
    CountingProxy proxy;
    // The proxy detaches itself from inside its own report.
    proxy.during = [&] { proxy.detachObserver(); };
    api.MAPI_registerObserver(&proxy, FakeMemAPI::keyOf(2, 3, 4), nullptr);
    ManualTask task(&api);
    task.alertProxy(2, 3, 4);
    task.takeAlerts(); // would never return if it waited for itself
    EXPECT_EQ(proxy.reports, 1);
    EXPECT_FALSE(proxy.isObserving());
}

// A worker blocks inside a report while another thread detaches the same proxy; the detach must
// not return until the report ends.
TEST(ObserverRegistry, UnregisteringWaitsForADeliveryUnderWay)
{
    FakeMemAPI api;
    CountingProxy proxy;
    std::promise<void> entered;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> returned{false};
    proxy.during = [&] {
        entered.set_value();
        released.wait();
        // Still registered while the report runs: the unregistering thread is waiting.
        EXPECT_FALSE(returned);
    };
    api.MAPI_registerObserver(&proxy, FakeMemAPI::keyOf(2, 3, 4), nullptr);
    ManualTask task(&api);
    task.alertProxy(2, 3, 4);
    auto worker = std::async(std::launch::async, [&] { task.takeAlerts(); });
    entered.get_future().wait();

    auto unregistering = std::async(std::launch::async, [&] {
        proxy.detachObserver();
        returned = true;
    });
    // After 50 ms the detach is still blocked, as the delivery is under way.
    EXPECT_EQ(unregistering.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
    release.set_value();
    unregistering.get();
    worker.get();
    EXPECT_TRUE(returned);
    EXPECT_FALSE(proxy.isObserving());
}

// While the worker reports the first address, that report queues a second; the second proxy must
// still be reached in a later round.
TEST(MemAPITask, AddressQueuedDuringADeliveryGoesOutInTheNextRound)
{
    FakeMemAPI api;
    RunningMemAPITask* taskPtr = nullptr;
    CountingProxy first;
    CountingProxy second;
    // While the worker reports the first address, a writer queues the second.
    first.during = [&] {
        // Queues only once: `reports` is still 0 during the first report, because it is raised
        // after `during` returns.
        if (first.reports == 0)
            taskPtr->alertProxy(5, 6, 7);
    };
    api.MAPI_registerObserver(&first, FakeMemAPI::keyOf(5, 6, 6), nullptr);
    api.MAPI_registerObserver(&second, FakeMemAPI::keyOf(5, 6, 7), nullptr);
    RunningMemAPITask task(&api);
    // Set before the first alert, so `during` never sees a null pointer.
    taskPtr = &task;
    task.alertProxy(5, 6, 6);
    EXPECT_TRUE(second.waitForReports(1));
    EXPECT_TRUE(first.waitForReports(1));
}

TEST(MemAPITask, WritersAlertWhileObserversComeAndGo)
{
    constexpr int kStable = 8;
    constexpr int kWriters = 4;
    constexpr int kRounds = 400;
    FakeMemAPI api;
    RunningMemAPITask task(&api);
    // Lets the fake reach the running task from the writers' parameter writes.
    api.task = &task;

    std::vector<std::unique_ptr<CountingProxy>> stable;
    for (int i = 0; i < kStable; ++i) {
        stable.push_back(std::make_unique<CountingProxy>());
        api.MAPI_registerObserver(stable.back().get(), FakeMemAPI::keyOf(3, i, 0), nullptr);
    }

    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w) {
        writers.emplace_back([&, w] {
            for (int i = 0; i < kRounds; ++i) {
                // Half of them through a parameter write under the object mutex.
                if (w % 2 == 0) {
                    // The parameter i % kStable stays within 0 to 7, the keys of the stable
                    // observers.
                    api.MAPI_setIndParam(3, short(i % kStable), 0, i + 1, 0, IMemAPI::kPostNotify);
                } else {
                    task.alertProxy(3, i % kStable, 0);
                    task.alert();
                }
                // Element 4 alerts hit only the transient observers made on the element 4 keys.
                task.alertProxy(4, i % 16, 0);
            }
        });
    }
    // This thread plays the GUI thread: observers of the same keys are made and destroyed while
    // the worker delivers.
    int churned = 0;
    while (churned < 2000) {
        CountingProxy transient;
        // Odd counts use element 4 and even ones element 3, parameter churned % 16; for example 5
        // gives (4, 5, 0) and 6 gives (3, 6, 0), which shares a key with a stable observer.
        api.MAPI_registerObserver(&transient, FakeMemAPI::keyOf(churned % 2 ? 4 : 3, churned % 16, 0), nullptr);
        // Every third proxy detaches explicitly under the object mutex; the rest detach in the
        // destructor at the end of the loop body.
        if (churned % 3 == 0) {
            QMutexLocker locker(&api.objectMutex); // destroyed while holding the object mutex
            transient.detachObserver();
        }
        ++churned;
    }
    for (std::thread& writer : writers)
        writer.join();

    // A probe reports the id of the thread it was delivered on, which is the worker's.
    const std::thread::id worker = [&] {
        std::promise<std::thread::id> id;
        CountingProxy probe;
        probe.during = [&] { id.set_value(std::this_thread::get_id()); };
        api.MAPI_registerObserver(&probe, FakeMemAPI::keyOf(9, 9, 9), nullptr);
        task.alertProxy(9, 9, 9);
        return id.get_future().get();
    }();
    for (int i = 0; i < kStable; ++i) {
        CountingProxy& proxy = *stable[i];
        EXPECT_TRUE(proxy.waitForReports(1)) << i;
        // The worker may still be delivering, so `threads` is read under the proxy's lock.
        std::lock_guard<std::mutex> guard(proxy.lock);
        EXPECT_EQ(proxy.threads, (std::set<std::thread::id>{worker})) << i;
    }
}

// ---- The binding ---------------------------------------------------------------------------------

TEST(TMemProxy, ReadyOnlyWhenBoundConnectedAndRunning)
{
    FakeMemAPI api;
    // Names resolve through this map; only this one exists.
    api.addresses.insert(QStringLiteral("00kMixPart/kPartVolume"), address(0x37, 0x0B, 0));

    BoundProxy unbound;
    EXPECT_FALSE(unbound.memAPIReady());

    BoundProxy unresolved; // an address that names nothing: inert, and not the master volume
    unresolved.setNamedAddress(QStringLiteral("00kMixPart/kPartVolme"));
    // Assigning a channel succeeds even for a name that resolves to nothing, but the proxy stays
    // neither ready nor observing.
    EXPECT_EQ(api.MAPI_assignServerChannel(&unresolved, 0), kSuccess);
    EXPECT_FALSE(unresolved.memAPIReady());
    EXPECT_FALSE(unresolved.isObserving());

    BoundProxy bound;
    bound.setNamedAddress(QStringLiteral("00kMixPart/kPartVolume"));
    // A negative channel fails and leaves the proxy without an API pointer.
    EXPECT_EQ(api.MAPI_assignServerChannel(&bound, -1), kFailure);
    EXPECT_EQ(bound.m_pMemAPI, nullptr);
    EXPECT_EQ(api.MAPI_assignServerChannel(&bound, 0), kSuccess);
    EXPECT_TRUE(bound.memAPIReady());
    // The key comes from the resolved address on channel 0.
    EXPECT_EQ(bound.observerKey(), FakeMemAPI::keyOf(0x37, 0x0B, 0));
    EXPECT_EQ(api.MAPI_findObserver(FakeMemAPI::keyOf(0x37, 0x0B, 0), nullptr), &bound);

    bound.disconnectMemAPI();
    EXPECT_FALSE(bound.memAPIReady());
    EXPECT_FALSE(bound.isObserving());

    api.MAPI_assignServerChannel(&bound, 0);
    // Closing down makes the proxy not ready even though it is still bound.
    api.MAPI_closingDown(true);
    EXPECT_FALSE(bound.memAPIReady());
}

// ---- The simple notifier -------------------------------------------------------------------------

TEST(CSimpleNotifier, CreateRefusesAMissingSlotOrAnUnknownAddress)
{
    FakeMemAPI api;
    api.addresses.insert(QStringLiteral("00kMixPart/kPartPrgNo"), address(0x37, 2, 0));
    QtSide receiver;
    CSimpleNotifier notifier(&receiver, "notifier");
    // "onChange" names no slot, so Create fails.
    EXPECT_EQ(CSimpleNotifier::Create(api, &receiver, QStringLiteral("00kMixPart/kPartPrgNo"), 0,
                                      "1onChange( int )", &notifier, nullptr),
              kFailure);
    // The address name is misspelled and resolves to nothing.
    EXPECT_EQ(CSimpleNotifier::Create(api, &receiver, QStringLiteral("00kMixPart/kPartPrgN"), 0,
                                      "1onChanged( int )", &notifier, nullptr),
              kFailure);
    // After the failed Create, setValue refuses and the stored value stays 0.
    EXPECT_EQ(notifier.setValue(3), kFailure); // inert: writes nothing
    EXPECT_EQ(api.storedValue(0, 0, 0), 0);
    // With both correct, Create succeeds; the spaces inside the slot text are accepted.
    EXPECT_EQ(CSimpleNotifier::Create(api, &receiver, QStringLiteral("00kMixPart/kPartPrgNo"), 0,
                                      "1onChanged( int )", &notifier, nullptr),
              kSuccess);
}

#include "test_stdimemapi.moc"
