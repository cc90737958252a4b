#pragma once

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>

// Ends the test program when a threaded run does not finish: a deadlock would otherwise hang it.
inline void finishOrAbort(std::future<void>& done, const char* what)
{
    if (done.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
        std::fprintf(stderr, "%s did not finish: deadlock\n", what);
        std::abort();
    }
}
