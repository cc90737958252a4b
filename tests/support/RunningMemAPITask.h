#pragma once

#include <MemAPITask.h>

// The base task's own run() on its thread from construction, stopped when the test ends.
class RunningMemAPITask : public MemAPITask {
public:
    explicit RunningMemAPITask(IMemAPI* api)
        : MemAPITask(api)
    {
        start();
    }
    ~RunningMemAPITask() override { stopThread(); }
};
