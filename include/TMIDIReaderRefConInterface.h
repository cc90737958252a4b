#pragma once

// The receiving side of a MIDI port proxy: whoever takes incoming bytes from a port. The order of
// the operations is a binding contract with the other libraries.
class TMIDIReaderRefConInterface {
public:
    // Passes `length` incoming bytes on; answers the length when they were accepted, else 0.
    virtual int read(int length, const void* data, bool sysex, bool channelMessage) = 0;
    virtual ~TMIDIReaderRefConInterface() = default;
};
