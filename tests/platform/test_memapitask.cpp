/*
 * Tests MemAPITask's alert counter, termination flag and thread lifetime. A bare task shows alerts
 * piling up in pendingCount until something takes them. CountingTask's run loop waits for an
 * alert, adds each batch from takeAlerts to a WaitableCount and checks for termination between
 * batches, so a test can wait until every alert sent has been counted.
 */
#include <MemAPITask.h>

#include "WaitableCount.h"

#include <gtest/gtest.h>

#include <QMutexLocker>

#include <atomic>

namespace {

// Counts every wake-up that found alerts; the alerts themselves are taken in batches.
class CountingTask : public MemAPITask {
public:
    CountingTask()
        : MemAPITask(nullptr)
    {
    }
    // Stopping in the derived destructor keeps taken and ended alive until run() has returned.
    ~CountingTask() override { stopThread(); }

    WaitableCount taken;
    std::atomic<bool>* ended = nullptr;

protected:
    void run() override
    {
        while (!terminationRequested()) {
            waitForAlert();
            // One wake-up may take several alerts, so 2000 alerts can arrive in far fewer batches;
            // taken counts alerts, not wake-ups.
            taken.add(takeAlerts());
        }
        if (ended)
            *ended = true;
    }
};

} // namespace

// ---- Alerts and termination -------------------------------------------------------------------

TEST(MemAPITask, AlertsCountUntilTheThreadTakesThem)
{
    MemAPITask task(nullptr);
    task.alert();
    task.alert();
    EXPECT_EQ(task.pendingCount(), 2);
    EXPECT_FALSE(task.terminationRequested());
    task.requestTermination();
    EXPECT_TRUE(task.terminationRequested());
}

TEST(MemAPITask, RunningThreadTakesEveryAlertAndEndsWhenAsked)
{
    CountingTask task;
    task.start();
    constexpr int kAlerts = 2000;
    for (int i = 0; i < kAlerts; ++i)
        task.alert();
    ASSERT_TRUE(task.taken.waitFor(kAlerts)) << task.taken.value();
    EXPECT_EQ(task.taken.value(), kAlerts);
    EXPECT_EQ(task.pendingCount(), 0);

    task.requestTermination();
    EXPECT_TRUE(task.wait(10000));
}

TEST(MemAPITask, ThreadHasEndedWhenTheTaskIsDestroyed)
{
    std::atomic<bool> ended{false};
    auto* task = new CountingTask;
    task->ended = &ended;
    task->start();
    task->alert();
    delete task; // the thread is asked to end and waited for, before any member goes
    EXPECT_TRUE(ended);
}
