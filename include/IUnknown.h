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

// The identifier of IUnknown, 00000000-0000-0000-C000-000000000046, made once per process. It
// lives here rather than in a library because the add-ons answer it too and link no library that
// the component links for it.
inline CFUUIDRef IUnknownInterfaceID()
{
    return CFUUIDGetConstantUUIDWithBytes(kCFAllocatorDefault, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC0,
                                          0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46);
}

// True when the 16 bytes name the identifier `id` (compared as CoreFoundation identifiers).
inline bool isInterface(CFUUIDBytes interfaceId, CFUUIDRef id)
{
    CFUUIDRef asked = CFUUIDCreateFromUUIDBytes(kCFAllocatorDefault, interfaceId);
    const bool same = CFEqual(asked, id);
    CFRelease(asked);
    return same;
}
