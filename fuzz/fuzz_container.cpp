// A library file in the chunked container, read as a voice library, as a document and for import,
// and every voice of the import sent through the library-voice dump. The shipped data uses the
// fixed layout, so the maps come from the container fixture of the tests with its templates, once
// as they are and once with a voice bank whose blocks start inside the block and include a
// mirror, so that a dump reads more than the voice's line bytes; each input goes to one of the
// two, which is put back to its first state before.

#include "FuzzSupport.h"
#include "HwpnTemplate.h"

#include <CPrmCtrl.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <NS_Utilities.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

namespace {

void writeTemplate(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "fuzz: cannot write %s\n", qPrintable(path));
        std::abort();
    }
}

// The container fixture as a module folder, with both templates beside their definition files.
QString installContainerFolder()
{
    const QString folder = FuzzSupport::installModuleFolder(FuzzSupport::fixture(QStringLiteral("memory/libraryfile_hwpn")));
    const QString voiceFile = NS_Utilities::resolveCaseInsensitive(
        QDir(folder).filePath(QStringLiteral("WQEditor/PIREL-VORN/PIREL-VORN(Voice)/PIREL-VORN.tpm")));
    const QString multiFile =
        NS_Utilities::resolveCaseInsensitive(QDir(folder).filePath(QStringLiteral("WQEDITOR/PIREL-VORN/MEPIREL-VORN.tpm")));
    writeTemplate(QFileInfo(voiceFile).absolutePath() + QStringLiteral("/VoiceTemplate.hwt"),
                  HwpnTemplate::write(HwpnTemplate::voiceLayout()));
    writeTemplate(QFileInfo(multiFile).absolutePath() + QStringLiteral("/MultiTemplate.hwt"),
                  HwpnTemplate::write(HwpnTemplate::multiLayout()));
    return folder;
}

struct Bench {
    explicit Bench(const std::function<void(QByteArray&)>& edit = {})
        : folder(installContainerFolder())
    {
        if (edit)
            FuzzSupport::editVoiceDefinition(folder, edit);
        build();
        multiSnapshot = std::make_unique<FuzzSupport::MapSnapshot>(&multi);
        voiceSnapshot = std::make_unique<FuzzSupport::MapSnapshot>(&voice);
    }

    QString folder;
    CPrmCtrl multi;
    CPrmCtrl voice;
    std::unique_ptr<FuzzSupport::MapSnapshot> multiSnapshot;
    std::unique_ptr<FuzzSupport::MapSnapshot> voiceSnapshot;

    // Both maps as the memory image builds them.
    bool build()
    {
        if (multi.CreatePrmCtrl(0) != 1 || voice.CreatePrmCtrl(1) != 1) {
            std::fprintf(stderr, "fuzz: the container maps could not be built\n");
            std::abort();
        }
        multi.SetVoicePrmCtrl(&voice);
        voice.SetMultiPrmCtrl(&multi);
        voice.SetPlugInBoardFlag(0);
        FuzzSupport::attachPorts(&multi);
        FuzzSupport::attachPorts(&voice);
        return true;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Bench plain;
    static Bench offsetBlocks(FuzzSupport::offsetAndMirrorBlocks);
    const FuzzSupport::ScratchFile input(QStringLiteral(".c6w"), data, size);
    if (!input.written())
        return 0;
    Bench& bench = FuzzSupport::secondBench(data, size) ? offsetBlocks : plain;
    bench.multiSnapshot->restore();
    bench.voiceSnapshot->restore();
    FuzzSupport::readLibraryFile(&bench.multi, &bench.voice, input.path());
    return 0;
}
