#pragma once

#include <IMIDIClock.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <utility>
#include <vector>

// A cable clock that stands still until the test moves it. A waiter is woken by every move and
// checks its deadline again, so a test steps through minutes of cable time in moments.
class ManualMIDIClock : public IMIDIClock {
public:
    int64_t now() override { return m_now.load(); }

    void waitUntil(std::condition_variable& wake, std::unique_lock<std::mutex>& lock, int64_t deadline) override
    {
        const Waiter waiter{&wake, lock.mutex()};
        {
            std::lock_guard<std::mutex> guard(m_waitersLock);
            m_waiters.push_back(waiter);
        }
        // Looked at after the waiter is known: a move made before it is seen here, one made after
        // it wakes the waiter, which holds its mutex until it waits.
        if (m_now.load() < deadline)
            wake.wait(lock);
        std::lock_guard<std::mutex> guard(m_waitersLock);
        m_waiters.erase(std::find(m_waiters.begin(), m_waiters.end(), waiter));
    }

    void advance(int64_t micros)
    {
        m_now += micros;
        std::vector<Waiter> waiters;
        {
            std::lock_guard<std::mutex> guard(m_waitersLock);
            waiters = m_waiters;
        }
        for (const Waiter& waiter : waiters) {
            std::lock_guard<std::mutex> guard(*waiter.second);
            waiter.first->notify_all();
        }
    }
    void advanceMs(int64_t ms) { advance(ms * 1000); }

private:
    using Waiter = std::pair<std::condition_variable*, std::mutex*>;
    std::atomic<int64_t> m_now{0};
    std::mutex m_waitersLock;
    std::vector<Waiter> m_waiters;
};
