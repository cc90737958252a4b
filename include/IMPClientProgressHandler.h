#pragma once

#include <cstdint>

// The host's progress display for a long operation it asked for (a total recall). The host owns
// it; callers never free it. The order of the operations is a binding contract with the host.
class IMPClientProgressHandler {
public:
    // Progress: `value` of `maximum`, with a zero-terminated UTF-16 text or null. `reserved` is 0.
    virtual int32_t ReportProgress(int32_t reserved, int32_t value, int32_t maximum, const uint16_t* text) = 0;
    // A failure with its result code. `reserved` is 0.
    virtual int32_t ReportError(int32_t reserved, int32_t code) = 0;

protected:
    ~IMPClientProgressHandler() = default;
};
