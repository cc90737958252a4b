// A library file in the chunked container, read as a voice library, as a document and for import.
// The shipped data uses the fixed layout, so the maps come from the container fixture of the
// tests with its templates; they are put back to their first state before every input.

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
    QString folder = installContainerFolder();
    CPrmCtrl multi;
    CPrmCtrl voice;
    bool built = build();
    FuzzSupport::MapSnapshot multiSnapshot{&multi};
    FuzzSupport::MapSnapshot voiceSnapshot{&voice};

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
    static Bench bench;
    bench.multiSnapshot.restore();
    bench.voiceSnapshot.restore();
    const FuzzSupport::ScratchFile input(QStringLiteral(".c6w"), data, size);
    if (input.written())
        FuzzSupport::readLibraryFile(&bench.multi, &bench.voice, input.path());
    return 0;
}
