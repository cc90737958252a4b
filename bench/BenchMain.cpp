// The benchmark program's entry. The application the widget benchmarks make is ended here, before
// the program's exit handlers run: Qt makes some of its objects (the pointing device a synthetic
// mouse event stands for, parented to the application) after the application and keeps their
// registry in a static that the exit handlers destroy first, so an application left to them
// crashed the program after it had printed its figures.
#include "BenchSupport.h"

#include <benchmark/benchmark.h>

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    endApplication();
    return 0;
}
