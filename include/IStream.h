#pragma once

#include <cstdint>

// The host's project stream as the memory image and the memory-API object use it: a COM-style
// byte stream that belongs to the host. Results are the 32-bit codes of ResultCodes.h.
class IStream {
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
