#include <MemAPITask.h>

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

    std::atomic<int> taken{0};

protected:
    void run() override
    {
        while (!terminationRequested()) {
            waitForAlert();
            taken += takeAlerts();
        }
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
    while (task.taken < kAlerts)
        QThread::msleep(1);
    EXPECT_EQ(task.taken, kAlerts);
    EXPECT_EQ(task.pendingCount(), 0);

    task.requestTermination();
    EXPECT_TRUE(task.wait(10000));
}

TEST(MemAPITask, BaseThreadEndsWhenDestroyed)
{
    auto* task = new MemAPITask(nullptr);
    task->start();
    task->alert();
    delete task; // asks the thread to end and waits for it
}
