/*
 * Hands out the identifiers of the host protocol's interfaces and of its ports-changed message.
 * Each is built from 16 fixed bytes by CFUUIDGetConstantUUIDWithBytes, which gives back one shared
 * object per byte pattern for the whole process. Three helpers fill in the bytes a family shares,
 * so each accessor names only the bytes that differ; the remaining accessors spell out all 16.
 */
#include "HostIdentifiers.h"

namespace {

// Only a forwarder, so the family helpers and the single identifiers pass their bytes in the same
// order.
CFUUIDRef constant(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3, uint8_t b4, uint8_t b5, uint8_t b6, uint8_t b7,
                   uint8_t b8, uint8_t b9, uint8_t b10, uint8_t b11, uint8_t b12, uint8_t b13, uint8_t b14, uint8_t b15)
{
    return CFUUIDGetConstantUUIDWithBytes(kCFAllocatorDefault, b0, b1, b2, b3, b4, b5, b6, b7, b8, b9, b10, b11, b12,
                                          b13, b14, b15);
}

// The host's own interfaces share one identifier family that differs only in the fourth byte.
CFUUIDRef hostFamily(uint8_t fourth)
{
    return constant(0x09, 0x58, 0xEC, fourth, 0x67, 0x09, 0x42, 0x67, 0x96, 0x96, 0x33, 0xD5, 0x6F, 0xEC, 0x4F, 0x6A);
}

// The standard COM identifiers of the form xxxxxxxx-0000-0000-C000-000000000046.
CFUUIDRef comFamily(uint8_t third, uint8_t fourth)
{
    // The two arguments land in bytes 2 and 3, so comFamily(0x01, 0x0C) gives
    // 0000010C-0000-0000-C000-000000000046.
    return constant(0x00, 0x00, third, fourth, 0x00, 0x00, 0x00, 0x00, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46);
}

// The OLE controls identifiers of the form B196B2xx-BAB4-101A-B69C-00AA00341D07.
CFUUIDRef oleControlsFamily(uint8_t fourth)
{
    return constant(0xB1, 0x96, 0xB2, fourth, 0xBA, 0xB4, 0x10, 0x1A, 0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07);
}

} // namespace

// Calling an accessor again hands back the same constant, so callers may call it each time they
// compare.
CFUUIDRef IMPInitialiseInterfaceID() { return hostFamily(0xA1); }
CFUUIDRef IMPEventFilterInterfaceID() { return hostFamily(0xA3); }
CFUUIDRef IMPPortListInterfaceID() { return hostFamily(0xA9); }
CFUUIDRef IMPClientInfoInterfaceID() { return hostFamily(0xAA); }
CFUUIDRef IMPNotificationSinkInterfaceID() { return hostFamily(0xAB); }

CFUUIDRef IMPServicesInterfaceID()
{
    return constant(0xFF, 0x80, 0x45, 0x22, 0x7B, 0x40, 0x44, 0xD4, 0x8C, 0x42, 0xBE, 0xB6, 0x56, 0xA2, 0x81, 0x01);
}

CFUUIDRef IMPPortUseInterfaceID()
{
    return constant(0xD2, 0xCB, 0x58, 0x42, 0xC5, 0x2D, 0x42, 0x1A, 0x85, 0x47, 0xF5, 0xCB, 0x3A, 0xEB, 0x2E, 0x6C);
}

CFUUIDRef IMPOutputPacingInterfaceID()
{
    return constant(0x5B, 0x31, 0x0E, 0x7C, 0x2A, 0x94, 0x4D, 0x1F, 0x9E, 0x63, 0x48, 0xC2, 0x07, 0xD5, 0xB1, 0x3A);
}

CFUUIDRef IPersistInterfaceID() { return comFamily(0x01, 0x0C); }
CFUUIDRef IPersistStreamInterfaceID() { return comFamily(0x01, 0x09); }

CFUUIDRef IConnectionPointContainerInterfaceID() { return oleControlsFamily(0x84); }
CFUUIDRef ISpecifyPropertyPagesInterfaceID() { return oleControlsFamily(0x8B); }
CFUUIDRef IPropertyPageInterfaceID() { return oleControlsFamily(0x8D); }

CFUUIDRef MPPortsChangedMessageID()
{
    return constant(0x9D, 0xD4, 0x8D, 0xE6, 0x9F, 0x3F, 0x4E, 0x80, 0xBC, 0xB5, 0x44, 0x82, 0xA5, 0xB5, 0x24, 0x0A);
}
