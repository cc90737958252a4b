#pragma once

#include <IMemAPI.h>

#include <QMutexLocker>
#include <QRecursiveMutex>

#include <atomic>
#include <functional>

// A memory-API object without a memory image: hands out the task a test installs, under a
// recursive object mutex of its own as the real object does, and counts the requests. `onRequest`
// runs while the object mutex is held.
class FakeMemAPI : public IMemAPI {
public:
    FakeMemAPI() = default;
    virtual ~FakeMemAPI() = default;

    MemAPITask* MAPI_memApiTaskObject(int32_t* status) override
    {
        QMutexLocker locker(&objectMutex);
        if (status)
            *status = 0;
        ++taskRequests;
        if (onRequest)
            onRequest();
        return task;
    }

    QRecursiveMutex objectMutex;
    MemAPITask* task = nullptr;
    std::atomic<int> taskRequests{0};
    std::function<void()> onRequest;
};
