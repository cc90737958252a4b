#pragma once

#include <cstdint>
#include <numeric>

// One MIDI cable and the system's buffer in front of it. The ALSA sequencer holds what it is handed
// for a port in a buffer of 4,096 bytes and drops, without a word to the sender, what does not fit
// (of a long system-exclusive message it keeps the head). So the host never lets more than three
// quarters of that buffer be ahead of the cable, and hands a message larger than that only once the
// cable has carried everything before it.
class CMIDIWire {
public:
    // The rate the host counts on: 2 % under MIDI's 31,250 baud, ten bits a byte, 3,062.5 bytes a
    // second. MIDI allows the sender's clock 1 % either way, and some interfaces leave gaps between
    // bytes; the host never sees how full the port really is, so it must never count on a cable
    // faster than the slowest it may meet. Twice the tolerance costs a transfer about 2 % of its time.
    static constexpr int64_t kPacedBaud = 30625;
    static constexpr int64_t kBitsPerByte = 10;
    // The system's buffer in front of the cable, and how much of it the host fills.
    static constexpr int64_t kBuffer = 4096;
    static constexpr int64_t kRoom = 3072;

    // The cable's time for `bytes` bytes, microseconds, rounded up.
    static int64_t microsFor(int64_t bytes);

    // Bytes handed that the cable has not carried by `now`.
    int64_t backlog(int64_t now) const;
    // The earliest time, `now` or later, at which `size` more bytes may be handed.
    int64_t readyAt(int64_t size, int64_t now) const;
    // When the cable will have carried everything handed so far.
    int64_t idleAt() const { return toMicros(m_busyUntil); }
    // `size` bytes were handed at `now`.
    void hand(int64_t size, int64_t now);

private:
    // Time is kept in ticks of a fraction of a microsecond in which one byte takes a whole number of
    // ticks, so no rounding piles up over a long transfer: 1/49 µs at 30,625 baud, 16,000 a byte.
    static constexpr int64_t kDivisor = std::gcd(kBitsPerByte * 1000000, kPacedBaud);
    static constexpr int64_t kTicksPerMicro = kPacedBaud / kDivisor;
    static constexpr int64_t kTicksPerByte = kBitsPerByte * 1000000 / kDivisor;
    static int64_t toTicks(int64_t micros) { return micros * kTicksPerMicro; }
    // Rounded up: the host never takes the cable for further on than it is.
    static int64_t toMicros(int64_t ticks);

    int64_t m_busyUntil = INT64_MIN / 2;
};
