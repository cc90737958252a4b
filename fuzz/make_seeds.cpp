// Writes the seed corpora of the fuzz targets (fuzz/corpus/<target>/): dumps the bulk engines
// send on the shipped data, cut shipped definition files, and library files, documents and host
// stream images saved on the maps the targets read them with. Run it from scripts/fuzz (mode "seeds") after a change of the formats; the
// files it writes are committed, and the fuzz runs use those.

#include "FuzzSupport.h"
#include "HwpnTemplate.h"

#include <CBulk.h>
#include <CLibraryFile.h>
#include <CPrmCtrl.h>
#include <CSynthMemory.h>
#include <PirelIMemAPI.h>

#include <NS_Utilities.h>

#include <QBuffer>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QMap>
#include <QVariant>

#include <cstdio>
#include <memory>

namespace {

// Definition seeds stay small: longer files are cut to whole lines within this many bytes.
constexpr int kSeedMax = 4096;

class RecordingPort : public FuzzSupport::NullPort {
public:
    int write(int length, const void* data) override
    {
        if (length > 0 && data)
            written.append(QByteArray(static_cast<const char*>(data), length));
        return 1;
    }
    QList<QByteArray> written;
};

QString corpus;

void put(const QString& target, const QString& name, const QByteArray& bytes)
{
    QDir().mkpath(corpus + QLatin1Char('/') + target);
    QFile file(corpus + QLatin1Char('/') + target + QLatin1Char('/') + name);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) < 0)
        std::fprintf(stderr, "make_seeds: cannot write %s\n", qPrintable(file.fileName()));
    std::printf("%s/%s: %lld bytes\n", qPrintable(target), qPrintable(name), static_cast<long long>(bytes.size()));
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The messages sent, each complete, behind the selector byte of the bulk target.
QByteArray stream(uint8_t selector, const QList<QByteArray>& messages, int count, bool stripStatus = false)
{
    QByteArray bytes(1, char(selector));
    for (int i = 0; i < messages.size() && i < count; ++i)
        bytes += stripStatus ? messages.at(i).mid(1) : messages.at(i);
    return bytes;
}

// Definition text up to the last whole line within the seed size.
QByteArray cutDefinition(const QByteArray& text, int limit)
{
    if (text.size() <= limit)
        return text;
    const qsizetype end = text.lastIndexOf('\n', limit - 1);
    return text.left(end < 0 ? limit : end + 1);
}

void bulkSeeds(CSynthMemory& memory, RecordingPort& multiPort, RecordingPort& voicePort)
{
    memory.sendMultiBulk(nullptr);
    while (memory.continueBulkSend()) {
    }
    const QList<QByteArray> multi = multiPort.written;
    put(QStringLiteral("fuzz_bulk"), QStringLiteral("multi-dump"), stream(0x00, multi, multi.size()));
    put(QStringLiteral("fuzz_bulk"), QStringLiteral("multi-dump-no-status"), stream(0x80, multi, 6, true));

    voicePort.written.clear();
    memory.BulkDumpVoice(1, 0, nullptr);
    while (memory.continueBulkSend()) {
    }
    put(QStringLiteral("fuzz_bulk"), QStringLiteral("user-voice"), stream(0x02, voicePort.written, voicePort.written.size()));

    voicePort.written.clear();
    memory.sendEditBufferBulk(nullptr);
    while (memory.continueBulkSend()) {
    }
    put(QStringLiteral("fuzz_bulk"), QStringLiteral("edit-buffer"), stream(0x01, voicePort.written, voicePort.written.size()));
    put(QStringLiteral("fuzz_bulk"), QStringLiteral("preset-voice"), stream(0x03, voicePort.written, voicePort.written.size()));
}

// The library-file fixture's maps with a few voices marked, saved as a voice library and as a
// document, and restored through the host stream in both forms.
void libraryFileSeeds(CSynthMemory& memory, const QString& folder)
{
    CPrmCtrl* voice = memory.GetVoicePrmCtrl();
    for (int16_t category = 0; category < voice->GetLibCateNum(); ++category) {
        for (int16_t v = 0; v < 2; ++v) {
            int size = 0;
            uint8_t* bytes = voice->GetVoiceMem(category, v, &size);
            for (int i = 0; bytes && i < size; ++i)
                bytes[i] = uint8_t((category * 31 + v * 7 + i) & 0x7F);
        }
    }
    const QString voices = QDir(folder).filePath(QStringLiteral("voices.c6w"));
    CLibraryFile(voice, voices).LibrarySaveAs();
    put(QStringLiteral("fuzz_libraryfile"), QStringLiteral("voice-library"), readAll(voices));

    memory.SetIndParamAndDirty(1, 2, 0, 1, 0); // a muted part, so that the trailer says something
    const QString document = QDir(folder).filePath(QStringLiteral("song.c6w"));
    memory.saveFile(document);
    const QByteArray bytes = readAll(document);
    put(QStringLiteral("fuzz_libraryfile"), QStringLiteral("document"), bytes);
    // The older host stream form is both raw images, voice map first: the document without its trailer.
    put(QStringLiteral("fuzz_hoststream"), QStringLiteral("raw-images"), bytes.left(bytes.size() - CLibraryFile::kMuteSoloSize));

    QByteArray saved;
    {
        QBuffer buffer(&saved);
        buffer.open(QIODevice::WriteOnly);
        QDataStream out(&buffer);
        out.setVersion(QDataStream::Qt_6_4);
        out.setByteOrder(QDataStream::BigEndian);
        memory.saveViaStream(out);
    }
    put(QStringLiteral("fuzz_hoststream"), QStringLiteral("data-stream"), saved);
    // The memory-API object's project chunk around the same images: "XPQS2000", the body length,
    // then preferences (two ports and a device number), the images and a window layout.
    QByteArray body;
    {
        QDataStream out(&body, QIODevice::WriteOnly);
        PirelIMemAPI::prepareHostStream(out);
        QMap<int, QVariant> prefs;
        prefs[0] = 3;
        prefs[8] = QStringLiteral("{11111111-0000-4000-8000-000000000001}");
        prefs[9] = QStringLiteral("{11111111-0000-4000-8000-000000000002}");
        out << prefs;
        out.writeRawData(saved.constData(), int(saved.size()));
        out << QByteArrayLiteral("layout");
    }
    const auto bigEndian = [](uint32_t value) {
        const char word[4] = {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
        return QByteArray(word, 4);
    };
    put(QStringLiteral("fuzz_hoststream"), QStringLiteral("project-chunk"),
        QByteArrayLiteral("XPQS2000") + bigEndian(uint32_t(body.size())) + body);
    // The older project layout: header (device number in byte 1), four port records, the image
    // flag, both raw images.
    QByteArray older(240, '\0');
    older[1] = 2;
    for (int record = 0; record < 4; ++record)
        older += bigEndian(0) + QByteArray(15, '\0') + char(record + 1);
    older += bigEndian(1) + bytes.left(bytes.size() - CLibraryFile::kMuteSoloSize);
    put(QStringLiteral("fuzz_hoststream"), QStringLiteral("older-layout"), older);
    // A data stream whose images are both empty.
    put(QStringLiteral("fuzz_hoststream"), QStringLiteral("empty-images"), QByteArray(8, '\0'));
}

void definitionSeeds(const QString& data)
{
    const QString root = QDir(data).filePath(QStringLiteral("WQEditor/PIREL-VORN/"));
    const struct {
        const char* file;
        const char* name;
    } files[] = {{"parts.ini", "parts"},
                 {"MEPIREL-VORN.tpm", "multi-head"},
                 {"PIREL-VORN(Voice)/PIREL-VORN.tpm", "voice-head"},
                 {"PlugIn/KXBVoice.ini", "board-voice"}};
    for (const auto& f : files)
        put(QStringLiteral("fuzz_definition"), QLatin1String(f.name),
            cutDefinition(readAll(root + QLatin1String(f.file)), kSeedMax));
    const QByteArray voice = readAll(root + QStringLiteral("PIREL-VORN(Voice)/PIREL-VORN.tpm"));
    const qsizetype bulk = voice.indexOf("[BulkRequest]");
    if (bulk >= 0)
        put(QStringLiteral("fuzz_definition"), QStringLiteral("voice-bulk"), cutDefinition(voice.mid(bulk), kSeedMax));
}

void containerSeeds(const QString& folder)
{
    const QString fixture = FuzzSupport::fixture(QStringLiteral("memory/libraryfile_hwpn"));
    const QString module = QDir(folder).filePath(QStringLiteral("hwpn"));
    QDir().mkpath(module);
    NS_Utilities::setModuleFolderOverride(module);
    // The fixture tree and both templates, as the container target installs them.
    for (const QString& relative : {QStringLiteral("WQEditor/PIREL-VORN/PIREL-VORN(Voice)/PIREL-VORN.tpm"),
                                    QStringLiteral("WQEDITOR/PIREL-VORN/MEPIREL-VORN.tpm")}) {
        const QString target = QDir(module).filePath(relative);
        QDir().mkpath(QFileInfo(target).path());
        QFile::copy(QDir(fixture).filePath(relative), target);
    }
    auto writeFile = [](const QString& path, const QByteArray& bytes) {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(bytes);
    };
    writeFile(QDir(module).filePath(QStringLiteral("WQEditor/PIREL-VORN/PIREL-VORN(Voice)/VoiceTemplate.hwt")),
              HwpnTemplate::write(HwpnTemplate::voiceLayout()));
    writeFile(QDir(module).filePath(QStringLiteral("WQEDITOR/PIREL-VORN/MultiTemplate.hwt")),
              HwpnTemplate::write(HwpnTemplate::multiLayout()));

    CPrmCtrl multi;
    CPrmCtrl voice;
    if (multi.CreatePrmCtrl(0) != 1 || voice.CreatePrmCtrl(1) != 1) {
        std::fprintf(stderr, "make_seeds: the container maps could not be built\n");
        return;
    }
    multi.SetVoicePrmCtrl(&voice);
    voice.SetMultiPrmCtrl(&multi);
    voice.SetPlugInBoardFlag(0);
    const QString voices = QDir(folder).filePath(QStringLiteral("voices-hwpn.c6w"));
    CLibraryFile(&voice, voices).LibrarySaveAs();
    put(QStringLiteral("fuzz_container"), QStringLiteral("voice-library"), readAll(voices));
    const QString document = QDir(folder).filePath(QStringLiteral("song-hwpn.c6w"));
    CLibraryFile(&multi, document).LibrarySaveAs();
    put(QStringLiteral("fuzz_container"), QStringLiteral("document"), readAll(document));
    put(QStringLiteral("fuzz_container"), QStringLiteral("voice-template"), HwpnTemplate::write(HwpnTemplate::voiceLayout()));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    corpus = QString::fromLocal8Bit(argv[1]);
    const QString folder = FuzzSupport::installModuleFolder(FuzzSupport::shippedData());
    if (folder.isEmpty())
        return 1;
    {
        std::unique_ptr<CSynthMemory> memory = FuzzSupport::buildMemory();
        RecordingPort multiPort;
        RecordingPort voicePort;
        memory->GetMultiPrmCtrl()->SetMIDI(&multiPort, 0);
        memory->GetVoicePrmCtrl()->SetMIDI(&voicePort, 0);
        bulkSeeds(*memory, multiPort, voicePort);
    }
    {
        const QString fixtureFolder = FuzzSupport::installModuleFolder(FuzzSupport::fixture(QStringLiteral("memory/libraryfile")));
        std::unique_ptr<CSynthMemory> memory = FuzzSupport::buildMemory();
        libraryFileSeeds(*memory, fixtureFolder);
    }
    definitionSeeds(FuzzSupport::shippedData());
    containerSeeds(folder);
    return 0;
}
