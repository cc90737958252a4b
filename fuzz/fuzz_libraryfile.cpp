// A library file in the fixed layout, read as a voice library, as a document and for import. The
// shipped layout makes images of over 300 KB, too large to explore, so the maps come from the
// library-file fixture of the tests (the same sections, images of a few hundred bytes); they are
// put back to their first state before every input.

#include "FuzzSupport.h"

#include <CSynthMemory.h>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FuzzSupport::FixtureMemory bench(QStringLiteral("memory/libraryfile"));
    bench.restore();
    const FuzzSupport::ScratchFile input(QStringLiteral(".c6w"), data, size);
    if (input.written())
        FuzzSupport::readLibraryFile(bench.memory->GetMultiPrmCtrl(), bench.memory->GetVoicePrmCtrl(), input.path());
    return 0;
}
