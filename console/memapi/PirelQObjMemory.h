#pragma once

#include "PirelIMemAPI.h"

// How the Qt-side object's files reach the memory image behind the memory-API object.
namespace PirelQObjMemory {

inline CSynthMemory* memoryOf(PirelIMemAPI* api) { return api ? api->synthMemory() : nullptr; }

// Holds the memory-API object's mutex, so that no parameter write meets a half-loaded image.
class MemAPILock {
public:
    explicit MemAPILock(PirelIMemAPI* api)
        : m_api(api)
    {
        m_api->MAPI_lock(true);
    }
    ~MemAPILock() { m_api->MAPI_lock(false); }
    MemAPILock(const MemAPILock&) = delete;
    MemAPILock& operator=(const MemAPILock&) = delete;

private:
    PirelIMemAPI* m_api;
};

} // namespace PirelQObjMemory
