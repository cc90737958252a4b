#pragma once

#include "valentry.h"

#include <cstdint>

// Turns a symbolic (element, member) pair of the multi map into the parameter's address bytes and
// size, through the element tables compiled into the library. Users (one per memory-API object)
// take a use with AddRef before they look names up and give it back with Release.
class NS_LookupUtility {
public:
    struct element_s {
        uint16_t highMid;
        uint8_t low;
        uint8_t size;
    };

    NS_LookupUtility() = delete;

    // Both return the use count after the change; any thread.
    static int AddRef();
    static int Release();

    // 1 with `out` filled when the element holds the member (its first row for a null member),
    // else 0. Takes no lock: it runs under the caller's use and reads constant data only.
    static int lookup(element_s& out, const char* element, const char* member);

private:
    static void initializeLookup();
    static void terminateLookup();
};
