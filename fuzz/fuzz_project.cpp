// What the host hands the component when it opens a project: the project stream, whole or cut,
// through the component's persistence into the memory API (its tagged chunk with preferences,
// both images and the window layout, or the older fixed layout) while the editor is connected.
// Before each input the editor is put back as it was brought up.

#include "FuzzComponent.h"
#include "MemoryStream.h"

#include <CompIMPInitialise.h>
#include <HostIdentifiers.h>
#include <OleInterfaces.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

IPersistStream* persistence(CompIMPInitialise* component)
{
    void* out = nullptr;
    if (component->QueryInterface(CFUUIDGetUUIDBytes(IPersistStreamInterfaceID()), &out) != 0 || !out)
        std::abort();
    // The component keeps its persistence for as long as it lives.
    component->Release();
    return static_cast<IPersistStream*>(out);
}

} // namespace

// The library-file fixture of the tests: its images are a few hundred bytes (the shipped ones are
// over 300 KB), so a run reaches many inputs.
const QString kTree = FuzzSupport::fixture(QStringLiteral("memory/libraryfile"));

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto& bench = FuzzSupport::ComponentBench::instance(kTree);
    static IPersistStream* persist = persistence(bench.component());
    bench.restore();
    MemoryStream project(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    persist->Load(&project);
    bench.serveGuiThread();
    bench.host().flushAll();
    return 0;
}
