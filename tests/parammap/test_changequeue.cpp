#include <CPrmCtrl.h>
#include <MemAPITask.h>

#include "FakeMemAPI.h"
#include "FinishOrAbort.h"
#include "WaitableCount.h"

#include <gtest/gtest.h>

#include <QMutexLocker>

#include <chrono>
#include <future>
#include <map>
#include <mutex>
#include <thread>
#include <tuple>
#include <vector>

namespace {

using Change = std::tuple<int, int, int>; // type, part, parameter

void queue(CPrmCtrl& map, int type, int part, int parameter)
{
    CPrmCtrl::EditorAddressChange change;
    change.type = type;
    change.part = part;
    change.parameter = parameter;
    map.EditorAddressChanged(change);
}

// Every pending address, in the order the worker would take them.
std::vector<Change> drain(CPrmCtrl& map)
{
    std::vector<Change> out;
    int type = -1;
    int part = -1;
    int parameter = -1;
    while (map.GetEditorAddressChange(type, part, parameter))
        out.emplace_back(type, part, parameter);
    return out;
}

} // namespace

// ---- Queueing and draining --------------------------------------------------------------------

TEST(ChangeQueue, AddressQueuedTwiceComesOutOnce)
{
    CPrmCtrl map;
    queue(map, 1, 3, 0);
    queue(map, 1, 3, 0);
    EXPECT_EQ(drain(map), (std::vector<Change>{{1, 3, 0}}));

    int type = 7;
    int part = 7;
    int parameter = 7;
    EXPECT_EQ(map.GetEditorAddressChange(type, part, parameter), 0);
    EXPECT_EQ(std::make_tuple(type, part, parameter), std::make_tuple(7, 7, 7));
}

TEST(ChangeQueue, PendingAddressesComeOutInKeyOrder)
{
    CPrmCtrl map;
    queue(map, 2, 0, 9);
    queue(map, 1, 15, 1);
    queue(map, 0x37, 2, 0x10);
    queue(map, 1, 14, 2); // parameter weighs more than part
    EXPECT_EQ(drain(map), (std::vector<Change>{{1, 15, 1}, {1, 14, 2}, {2, 0, 9}, {0x37, 2, 0x10}}));
}

TEST(ChangeQueue, OnlyTheLowByteOfThePartEntersTheKey)
{
    CPrmCtrl map;
    queue(map, 1, 256, 0);
    queue(map, 1, 0, 0);
    EXPECT_EQ(drain(map), (std::vector<Change>{{1, 0, 0}}));
}

TEST(ChangeQueue, DrainContinuesAfterTheLastTakenAndWraps)
{
    CPrmCtrl map;
    queue(map, 1, 1, 0);
    queue(map, 1, 2, 0);
    queue(map, 1, 3, 0);
    int type = 0;
    int part = 0;
    int parameter = 0;
    ASSERT_EQ(map.GetEditorAddressChange(type, part, parameter), 1);
    EXPECT_EQ(part, 1);

    // Part 1 is pending again, but the drain goes on from part 2 and comes back to it last.
    queue(map, 1, 1, 0);
    EXPECT_EQ(drain(map), (std::vector<Change>{{1, 2, 0}, {1, 3, 0}, {1, 1, 0}}));

    // A taken address is pending again when it is queued again.
    queue(map, 1, 3, 0);
    EXPECT_EQ(drain(map), (std::vector<Change>{{1, 3, 0}}));
}

// ---- Waking the worker task -------------------------------------------------------------------

TEST(ChangeQueue, OnlyANewlyPendingAddressAlertsTheTask)
{
    FakeMemAPI api;
    MemAPITask task(&api); // never started: the counter shows the alerts
    api.task = &task;
    CPrmCtrl map(&api);

    queue(map, 1, 3, 0);
    EXPECT_EQ(task.pendingCount(), 1);
    queue(map, 1, 3, 0); // already pending: nobody is woken
    EXPECT_EQ(task.pendingCount(), 1);
    EXPECT_EQ(api.taskRequests, 1);

    queue(map, 2, 3, 4);
    drain(map);
    queue(map, 1, 3, 0);
    EXPECT_EQ(task.pendingCount(), 3);
}

TEST(ChangeQueue, WithoutTaskOrMemoryApiTheAddressIsStillQueued)
{
    FakeMemAPI api; // hands out no task
    CPrmCtrl withApi(&api);
    CPrmCtrl withoutApi;
    queue(withApi, 1, 4, 1);
    queue(withoutApi, 1, 4, 1);
    EXPECT_EQ(api.taskRequests, 1);
    EXPECT_EQ(drain(withApi), (std::vector<Change>{{1, 4, 1}}));
    EXPECT_EQ(drain(withoutApi), (std::vector<Change>{{1, 4, 1}}));
}

TEST(ChangeQueue, TaskIsFetchedWithTheQueueReleased)
{
    FakeMemAPI api;
    MemAPITask task(&api);
    api.task = &task;
    CPrmCtrl map(&api);

    // While the object mutex is held for the fetch, another thread must be able to take the
    // queue, and the address must already be waiting there. The other thread outlives the fetch,
    // so a queue still held here fails the test instead of hanging it.
    std::future<int> other;
    bool queueFree = false;
    api.onRequest = [&] {
        other = std::async(std::launch::async, [&map] {
            int type = 0;
            int part = 0;
            int parameter = 0;
            return map.GetEditorAddressChange(type, part, parameter);
        });
        queueFree = other.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
    };
    queue(map, 1, 6, 1);
    EXPECT_TRUE(queueFree);
    ASSERT_TRUE(other.valid());
    EXPECT_EQ(other.get(), 1);
    EXPECT_EQ(task.pendingCount(), 1);
}

// ---- Writers and the worker on their own threads ----------------------------------------------

namespace {

// The worker as the memory-API object runs it: drains the multi map's queue, fetching the task
// under the object mutex for every address taken, and sleeps until alerted.
class DrainingTask : public MemAPITask {
public:
    DrainingTask(FakeMemAPI* api, CPrmCtrl* map)
        : MemAPITask(api)
        , m_api(api)
        , m_map(map)
    {
    }
    ~DrainingTask() override { stopThread(); }

    std::map<Change, int> seen;
    WaitableCount total;

protected:
    void run() override
    {
        while (!terminationRequested()) {
            int type = 0;
            int part = 0;
            int parameter = 0;
            while (m_map->GetEditorAddressChange(type, part, parameter)) {
                m_api->MAPI_memApiTaskObject(nullptr);
                ++seen[Change(type, part, parameter)];
                total.add();
            }
            if (terminationRequested())
                break;
            waitForAlert();
            takeAlerts();
        }
    }

private:
    FakeMemAPI* m_api;
    CPrmCtrl* m_map;
};

} // namespace

TEST(ChangeQueue, WritersOnManyThreadsLoseAndDuplicateNothing)
{
    constexpr int kWriters = 4;
    constexpr int kPerWriter = 600;
    FakeMemAPI api;
    CPrmCtrl map(&api);
    DrainingTask task(&api, &map);
    api.task = &task;
    task.start();

    bool drained = false;
    auto done = std::async(std::launch::async, [&] {
        std::vector<std::thread> writers;
        for (int w = 0; w < kWriters; ++w) {
            writers.emplace_back([&, w] {
                for (int i = 0; i < kPerWriter; ++i) {
                    // Half the writers hold the object mutex, as a parameter write does; the
                    // others come without it, as the control surface's changes do.
                    if (w % 2 == 0) {
                        QMutexLocker locker(&api.objectMutex);
                        queue(map, 1 + w, i & 0xFF, i >> 8);
                    } else {
                        queue(map, 1 + w, i & 0xFF, i >> 8);
                    }
                    if (i % 50 == 0)
                        std::this_thread::yield();
                }
            });
        }
        for (std::thread& writer : writers)
            writer.join();
        // Within the deadline below, so that a worker stuck on a lock ends the program.
        drained = task.total.waitFor(kWriters * kPerWriter, std::chrono::seconds(20));
    });
    finishOrAbort(done, "queueing and draining");
    ASSERT_TRUE(drained) << "drained " << task.total.value();

    task.requestTermination();
    ASSERT_TRUE(task.wait(10000));
    EXPECT_EQ(task.total.value(), kWriters * kPerWriter);
    EXPECT_EQ(int(task.seen.size()), kWriters * kPerWriter);
    for (const auto& [change, count] : task.seen)
        EXPECT_EQ(count, 1) << std::get<0>(change) << " " << std::get<1>(change) << " " << std::get<2>(change);
    EXPECT_TRUE(drain(map).empty());
}
