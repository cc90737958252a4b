// A host project stream image, restored every way the editor restores one: the memory image's
// data-stream form (length-prefixed images and the trailer) and its older raw form read through
// the host's stream, and the memory-API object's project load (the tagged chunk with preferences,
// images and layout, or the older fixed layout with its port records). The maps come from the
// library-file fixture of the tests, whose images are a few hundred bytes (the shipped ones are
// over 300 KB), and are put back to their first state before each reader.

#include "FuzzSupport.h"
#include "MemoryStream.h"

#include <CSynthMemory.h>
#include <EditorIPrefsQuery.h>
#include <PirelIMemAPI.h>
#include <ResultCodes.h>

#include <QByteArray>
#include <QDataStream>
#include <QDir>
#include <QIODevice>
#include <QSettings>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

// The memory-API object on the same fixture, with the component's preference store (no component
// behind it, so the window layout is refused) and a port that swallows what the maps send. Its
// stored settings live in the module folder's copy, never the user's.
struct HostBench {
    explicit HostBench(const QString& folder)
    {
        const QString settings = QDir(folder).filePath(QStringLiteral("settings"));
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings);
        IUnknown* factory = MemAPI_Factory();
        void* object = nullptr;
        factory->QueryInterface(CFUUIDGetUUIDBytes(IMemAPIInterfaceID()), &object);
        factory->Release();
        api = static_cast<PirelIMemAPI*>(static_cast<IMemAPI*>(object));
        CSynthMemory* memory = api ? api->synthMemory() : nullptr;
        if (!memory || !memory->GetMultiPrmCtrl() || !memory->GetVoicePrmCtrl())
            std::abort();
        api->MAPI_associate(&port, &prefs, 0, nullptr);
        multi = std::make_unique<FuzzSupport::MapSnapshot>(memory->GetMultiPrmCtrl());
        voice = std::make_unique<FuzzSupport::MapSnapshot>(memory->GetVoicePrmCtrl());
        QDataStream out(&startValues, QIODevice::WriteOnly);
        prefs.writeToStream(out);
    }

    void restore()
    {
        multi->restore();
        voice->restore();
        QDataStream in(startValues);
        if (prefs.readFromStream(in) != ResultCodes::kSuccess)
            std::abort();
    }

    EditorIPrefsQuery prefs{nullptr};
    FuzzSupport::NullPort port;
    PirelIMemAPI* api = nullptr;
    std::unique_ptr<FuzzSupport::MapSnapshot> multi;
    std::unique_ptr<FuzzSupport::MapSnapshot> voice;
    // The preferences as the association left them, in their stream form.
    QByteArray startValues;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FuzzSupport::FixtureMemory bench(QStringLiteral("memory/libraryfile"));
    static HostBench host(bench.folder);
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));

    bench.restore();
    {
        QDataStream stream(bytes);
        PirelIMemAPI::prepareHostStream(stream);
        bench.memory->loadViaStream(stream);
    }

    bench.restore();
    MemoryStream raw(bytes);
    bench.memory->loadIStream(&raw);

    host.restore();
    MemoryStream project(bytes);
    host.api->MAPI_loadIStream(&project);
    return 0;
}
