#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

// A counter that threads raise and a test waits on: the waiter sleeps until the count reaches
// what it needs or the deadline passes, so a regression fails the test instead of hanging it and
// a pass costs no polling.
class WaitableCount {
public:
    void add(int amount = 1)
    {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_count += amount;
        }
        m_changed.notify_all();
    }
    int value() const
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_count;
    }
    // True once the count is at least `target`; false when `timeout` passed first.
    bool waitFor(int target, std::chrono::milliseconds timeout = std::chrono::seconds(30))
    {
        std::unique_lock<std::mutex> lock(m_lock);
        return m_changed.wait_for(lock, timeout, [&] { return m_count >= target; });
    }

private:
    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    int m_count = 0;
};
