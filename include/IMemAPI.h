#pragma once

#include <cstdint>

class MemAPITask;

// The memory-API interface: the one component object through which the host component, the
// add-ons and the widgets reach the instrument's memory image. Its operations join this
// declaration as the memory-API object is written; the slot order is a binding contract with the
// other libraries. Reference-counted by its own object, so nobody deletes it through this
// interface.
class IMemAPI {
public:
    // The worker task that delivers queued address changes to the observers; the object creates
    // and starts it on the first call. Null when the object has none. A non-null status receives 0.
    virtual MemAPITask* MAPI_memApiTaskObject(int32_t* status) = 0;

protected:
    ~IMemAPI() = default;
};
