// Building the instrument's memory image (both memory maps, the links and the bank table) from
// the shipped data, as the editor does when it starts.
#include "BenchSupport.h"

#include <QuietUserReporter.h>

#include <CPrmCtrl.h>
#include <CSynthMemory.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace {

using Clock = std::chrono::steady_clock;

bool bothMapsBuilt(const CSynthMemory& memory)
{
    return memory.GetMultiPrmCtrl() && memory.GetVoicePrmCtrl()
           && memory.GetVoicePrmCtrl()->GetMultiPrmCtrl() == memory.GetMultiPrmCtrl();
}

// Times one build of the memory image on the current module folder; freeing it is not timed.
// False when the maps were not built.
bool timeOneBuild(benchmark::State& state)
{
    const Clock::time_point start = Clock::now();
    auto memory = std::make_unique<CSynthMemory>(nullptr);
    const Clock::time_point stop = Clock::now();
    const bool built = bothMapsBuilt(*memory);
    memory.reset();
    state.SetIterationTime(std::chrono::duration<double>(stop - start).count());
    return built;
}

// The start-up cost: every iteration builds on a new copy of the data folder, so the definition
// cache holds none of its paths and every file is opened and parsed as in a new process. Making
// the copy is not timed.
void MapBuild_FreshProcessState(benchmark::State& state)
{
    QuietUserReporter reporter;
    for (auto _ : state) {
        ModuleCopy folder;
        if (!folder.ok()) {
            state.SkipWithError("cannot copy the data folder");
            break;
        }
        if (!timeOneBuild(state)) {
            state.SkipWithError(qPrintable(QStringLiteral("the maps were not built: ") + reporter.lastText()));
            break;
        }
    }
}

// For comparison: a second build in the same process on the same folder, every file answered
// from the definition cache.
void MapBuild_CachedDefinitions(benchmark::State& state)
{
    QuietUserReporter reporter;
    ModuleCopy folder;
    if (!folder.ok() || !bothMapsBuilt(CSynthMemory(nullptr))) {
        state.SkipWithError(qPrintable(QStringLiteral("the maps were not built: ") + reporter.lastText()));
        return;
    }
    for (auto _ : state) {
        if (!timeOneBuild(state)) {
            state.SkipWithError("the maps were not built");
            break;
        }
    }
}

} // namespace

BENCHMARK(MapBuild_FreshProcessState)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(MapBuild_CachedDefinitions)->UseManualTime()->Unit(benchmark::kMillisecond);
