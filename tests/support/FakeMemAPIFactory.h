#pragma once

#include "FakeMemAPI.h"

#include <IUnknown.h>
#include <ResultCodes.h>
#include <Z_GUID.h>

#include <atomic>
#include <cstring>

// A memory-API factory for the component's seam in place of MemAPI_Factory: asked for IMemAPI it
// hands out its FakeMemAPI (owned by the factory, not counted). It counts its references, so a test
// sees whether the component took and gave back its one reference. Owned by the test: the count
// never deletes it. `entry` is the function the component calls; it answers the factory installed
// last with a reference.
class FakeMemAPIFactory : public IUnknown {
public:
    FakeMemAPIFactory() { current() = this; }
    ~FakeMemAPIFactory()
    {
        if (current() == this)
            current() = nullptr;
    }

    FakeMemAPI api;
    std::atomic<int> references{0};
    std::atomic<int> queries{0};
    // Non-zero: the factory refuses IMemAPI with this answer.
    std::atomic<int32_t> refusal{0};

    static IUnknown* entry()
    {
        FakeMemAPIFactory* factory = current();
        if (factory)
            factory->AddRef();
        return factory;
    }

    int32_t QueryInterface(CFUUIDBytes interfaceId, void** out) override
    {
        ++queries;
        if (!out)
            return ResultCodes::kNoInterface;
        static const Z_GUID memApi(0x276D36C7, 0xA738, 0x442A, 0xA2, 0xE4, 0xA5, 0x4D, 0x6C, 0x41, 0xE3, 0x04);
        if (Z_GUID(interfaceId) != memApi || refusal.load() != 0) {
            *out = nullptr;
            return refusal.load() != 0 ? refusal.load() : ResultCodes::kNoInterface;
        }
        *out = static_cast<IMemAPI*>(&api);
        return ResultCodes::kSuccess;
    }
    uint32_t AddRef() override { return uint32_t(++references); }
    uint32_t Release() override { return uint32_t(--references); }

private:
    static FakeMemAPIFactory*& current()
    {
        static FakeMemAPIFactory* installed = nullptr;
        return installed;
    }
};
