#pragma once

#include <CoreFoundation.h>

#include <cstdint>

// The base of every component interface: asking for another interface by its 16-byte identifier
// and reference counting. Results are the 32-bit codes of ResultCodes.h; the counts are the new
// counts. An object deletes itself on its last Release, so nobody deletes it through this base.
struct IUnknown {
    virtual int32_t QueryInterface(CFUUIDBytes interfaceId, void** out) = 0;
    virtual uint32_t AddRef() = 0;
    virtual uint32_t Release() = 0;

protected:
    ~IUnknown() = default;
};
