// A library file in the fixed layout, read as a voice library, as a document and for import, and
// every voice of the import sent through the library-voice dump. The shipped layout makes images
// of over 300 KB, too large to explore, so the maps come from the library-file fixture of the
// tests (the same sections, images of a few hundred bytes), once as they are and once with a voice
// bank whose blocks start inside the block and include a mirror, so that a dump reads more than
// the voice's line bytes; each input goes to one of the two, which is put back to its first
// state before.

#include "FuzzSupport.h"

#include <CSynthMemory.h>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FuzzSupport::FixtureMemory plain(QStringLiteral("memory/libraryfile"));
    static FuzzSupport::FixtureMemory offsetBlocks(QStringLiteral("memory/libraryfile"), FuzzSupport::offsetAndMirrorBlocks);
    const FuzzSupport::ScratchFile input(QStringLiteral(".c6w"), data, size);
    if (!input.written())
        return 0;
    FuzzSupport::FixtureMemory& bench = FuzzSupport::secondBench(data, size) ? offsetBlocks : plain;
    bench.restore();
    FuzzSupport::readLibraryFile(bench.memory->GetMultiPrmCtrl(), bench.memory->GetVoicePrmCtrl(), input.path());
    return 0;
}
