#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

// The time a MIDI cable runs on, in microseconds from any origin. The host's output waits on it
// for a cable to have room; tests hand in a clock they step themselves, so a transfer that takes
// two minutes on a real cable is checked in moments.
class IMIDIClock {
public:
    virtual ~IMIDIClock() = default;

    virtual int64_t now() = 0;
    // Waits on `wake`, whose mutex `lock` holds, until this clock reaches `deadline`, `wake` is
    // notified, or the wait ends spuriously; the caller checks its condition again either way.
    virtual void waitUntil(std::condition_variable& wake, std::unique_lock<std::mutex>& lock, int64_t deadline) = 0;

    // The machine's steady clock.
    static std::shared_ptr<IMIDIClock> steady();
};
