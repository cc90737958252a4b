// A control-surface definition file's text, read by the surface manager's set-up on the shipped
// maps, then the surface it describes played (see SurfaceDefinitionBench).

#include "SurfaceDefinitionBench.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FuzzSupport::SurfaceDefinitionBench bench;
    bench.run(data, size);
    return 0;
}
