#pragma once

#include <cstdint>

// The few CoreFoundation types and calls the component objects use for their 16-byte interface
// and class identifiers. A UUID object here is only its bytes and a reference count; the plug-in
// instance count is declared for the factories' code path that no object takes.

// The 16 bytes of an identifier in their written order: the same bytes as QUuid::toRfc4122() and
// as the utilities' Z_GUID.
struct CFUUIDBytes {
    uint8_t bytes[16];
};

struct CFAllocatorOpaque;
struct CFUUIDOpaque;
using CFAllocatorRef = const CFAllocatorOpaque*;
using CFTypeRef = const void*;
using CFUUIDRef = const CFUUIDOpaque*;
using Boolean = bool;

constexpr CFAllocatorRef kCFAllocatorDefault = nullptr;

// The identifier with these bytes, made once per process and kept for its life: every call with the
// same bytes answers the same object, and CFRetain/CFRelease leave it alone.
CFUUIDRef CFUUIDGetConstantUUIDWithBytes(CFAllocatorRef allocator, uint8_t byte0, uint8_t byte1, uint8_t byte2,
                                         uint8_t byte3, uint8_t byte4, uint8_t byte5, uint8_t byte6, uint8_t byte7,
                                         uint8_t byte8, uint8_t byte9, uint8_t byte10, uint8_t byte11, uint8_t byte12,
                                         uint8_t byte13, uint8_t byte14, uint8_t byte15);
// A new identifier with these bytes and one reference, which the caller gives back with CFRelease.
CFUUIDRef CFUUIDCreateFromUUIDBytes(CFAllocatorRef allocator, CFUUIDBytes bytes);
// The identifier's bytes; all zero for null.
CFUUIDBytes CFUUIDGetUUIDBytes(CFUUIDRef uuid);

// True when both are the same object or both are identifiers with the same bytes; false when
// either is null.
Boolean CFEqual(CFTypeRef first, CFTypeRef second);
// Adds a reference and answers the object; null stays null.
CFTypeRef CFRetain(CFTypeRef object);
// Gives a reference back; the last one frees a created identifier. Null is ignored.
void CFRelease(CFTypeRef object);

// The plug-in's count of instances made by a factory. No object of this system registers one, so
// these count nothing.
void CFPlugInAddInstanceForFactory(CFUUIDRef factoryId);
void CFPlugInRemoveInstanceForFactory(CFUUIDRef factoryId);
