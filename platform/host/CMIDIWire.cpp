/*
 * Implements the cable model in exact ticks: one microsecond is 49 ticks and one byte is 16,000
 * ticks. Handing bytes pushes m_busyUntil forward. backlog and readyAt measure against it, and the
 * results are rounded up to whole bytes or microseconds. The steady clock supplies the
 * microseconds that the host feeds in as now.
 */
#include "CMIDIWire.h"
#include "IMIDIClock.h"

#include <algorithm>
#include <chrono>

int64_t CMIDIWire::toMicros(int64_t ticks)
{
    // Division rounding up, for times before the clock's origin too.
    return ticks >= 0 ? (ticks + kTicksPerMicro - 1) / kTicksPerMicro : -(-ticks / kTicksPerMicro);
}

int64_t CMIDIWire::microsFor(int64_t bytes)
{
    return toMicros(std::max<int64_t>(bytes, 0) * kTicksPerByte);
}

int64_t CMIDIWire::backlog(int64_t now) const
{
    const int64_t ahead = m_busyUntil - toTicks(now);
    // Leftover ticks round up to a whole byte still ahead.
    return ahead <= 0 ? 0 : (ahead + kTicksPerByte - 1) / kTicksPerByte;
}

int64_t CMIDIWire::readyAt(int64_t size, int64_t now) const
{
    // What may still be ahead of the cable once the message is in, in cable time.
    const int64_t allowed = size > kRoom ? 0 : (kRoom - size) * kTicksPerByte;
    return std::max(now, toMicros(m_busyUntil - allowed));
}

void CMIDIWire::hand(int64_t size, int64_t now)
{
    // An idle cable banks no credit: the new bytes start at now, not at an earlier busy end.
    m_busyUntil = std::max(m_busyUntil, toTicks(now)) + std::max<int64_t>(size, 0) * kTicksPerByte;
}

namespace {

class SteadyClock : public IMIDIClock {
public:
    int64_t now() override
    {
        return std::chrono::duration_cast<std::chrono::microseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
    void waitUntil(std::condition_variable& wake, std::unique_lock<std::mutex>& lock, int64_t deadline) override
    {
        // May also return early, on a notify or spuriously; the deadline is microseconds of the
        // same steady clock.
        wake.wait_until(lock, std::chrono::steady_clock::time_point(std::chrono::microseconds(deadline)));
    }
};

} // namespace

std::shared_ptr<IMIDIClock> IMIDIClock::steady()
{
    // One clock for the whole process, built once on first use.
    static const std::shared_ptr<IMIDIClock> clock = std::make_shared<SteadyClock>();
    return clock;
}
