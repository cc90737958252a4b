#pragma once

#include <cstdint>

// One MIDI cable and the system's buffer in front of it. A DIN cable carries 31,250 baud, ten bits
// a byte: 3,125 bytes a second. The ALSA sequencer holds what it is handed for a port in a buffer
// of 4,096 bytes and drops, without a word to the sender, a message that does not fit. So the host
// never lets more than three quarters of that buffer be ahead of the cable, and hands a message
// larger than that only once the cable has carried everything before it.
class CMIDIWire {
public:
    static constexpr int64_t kMicrosPerByte = 320;
    static constexpr int64_t kRoom = 3072;

    // Bytes handed that the cable has not carried by `now`.
    int64_t backlog(int64_t now) const;
    // The earliest time, `now` or later, at which `size` more bytes may be handed.
    int64_t readyAt(int64_t size, int64_t now) const;
    // When the cable will have carried everything handed so far.
    int64_t idleAt() const { return m_busyUntil; }
    // `size` bytes were handed at `now`.
    void hand(int64_t size, int64_t now);

private:
    int64_t m_busyUntil = INT64_MIN / 2;
};
