#pragma once

#include <IMemAPI.h>

// Holds the memory API's object mutex (recursive) for a scope, or until unlock(); none without a
// memory API, or when told not to take it.
class MemAPILock {
public:
    explicit MemAPILock(IMemAPI* api, bool take = true)
        : m_pAPI(take ? api : nullptr)
    {
        if (m_pAPI)
            m_pAPI->MAPI_lock(true);
    }
    ~MemAPILock() { unlock(); }
    MemAPILock(const MemAPILock&) = delete;
    MemAPILock& operator=(const MemAPILock&) = delete;

    void unlock()
    {
        if (m_pAPI)
            m_pAPI->MAPI_lock(false);
        m_pAPI = nullptr;
    }

private:
    IMemAPI* m_pAPI;
};
