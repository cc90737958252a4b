#pragma once

#include <IUnknown.h>

#include <cstdint>

// The host's project stream as the memory image, the memory-API object and the component use it:
// a counted COM-style byte stream that belongs to the host. Whoever keeps it past the call that
// handed it over (a load posted to the GUI thread) takes a reference. Results are the 32-bit codes
// of ResultCodes.h.
class IStream : public IUnknown {
public:
    // Reads exactly `count` bytes into `buffer`. kSuccess only when all of them were read; any
    // other answer is a failure and the buffer's contents are then undefined. `read` (may be
    // null) receives the number of bytes actually read.
    virtual int32_t Read(void* buffer, uint32_t count, uint32_t* read) = 0;
    // Writes `count` bytes; kSuccess only when all of them were written. `written` (may be null)
    // receives the number of bytes actually written.
    virtual int32_t Write(const void* buffer, uint32_t count, uint32_t* written) = 0;

protected:
    ~IStream() = default;
};

// The identifier of IStream, 0000000C-0000-0000-C000-000000000046, made once per process.
inline CFUUIDRef IStreamInterfaceID()
{
    return CFUUIDGetConstantUUIDWithBytes(kCFAllocatorDefault, 0x00, 0x00, 0x00, 0x0C, 0x00, 0x00, 0x00, 0x00, 0xC0,
                                          0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46);
}
