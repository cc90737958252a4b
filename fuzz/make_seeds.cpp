// Writes the seed corpora of the fuzz targets (fuzz/corpus/<target>/): dumps the bulk engines
// send on the shipped data, cut shipped definition files, and library files, documents and host
// stream images saved on the maps the targets read them with. Run it from scripts/fuzz (mode "seeds") after a change of the formats; the
// files it writes are committed, and the fuzz runs use those.

#include "FuzzComponent.h"
#include "FuzzSupport.h"
#include "HwpnTemplate.h"
#include "MemoryStream.h"

#include <CBulk.h>
#include <CompIMPInitialise.h>
#include <EditorIPrefsQuery.h>
#include <HostIdentifiers.h>
#include <OleInterfaces.h>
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
#include <QSet>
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

// The host's MIDI path: receive selector, cutting seed, then what arrives.
QByteArray arriving(uint8_t selector, uint8_t cutting, const QList<QByteArray>& messages, int count)
{
    return stream(selector, messages, count).insert(1, char(cutting));
}

void hostMidiSeeds(const QList<QByteArray>& multi, const QList<QByteArray>& userVoice)
{
    const QString target = QStringLiteral("fuzz_hostmidi");
    put(target, QStringLiteral("multi"), arriving(0x00, 0x00, multi, multi.size()));
    put(target, QStringLiteral("multi-other-cuts"), arriving(0x00, 0x5A, multi, 8));
    put(target, QStringLiteral("user-voice"), arriving(0x01, 0x11, userVoice, userVoice.size()));
    put(target, QStringLiteral("user-voice-while-multi"), arriving(0x00, 0x23, userVoice, userVoice.size()));
    // Surface keys and a fader among the dump, some pieces on the surface's input.
    QByteArray mixed = arriving(0x10, 0x07, multi, 4);
    mixed += QByteArray::fromHex("901B7F901B00E00040B00141");
    put(target, QStringLiteral("surface-mixed"), mixed);
}

// The surface's own messages: every kind of the target's first byte once.
void surfaceSeeds()
{
    const QString target = QStringLiteral("fuzz_surface");
    QByteArray keys;
    for (int note = 0; note <= 60; ++note)
        keys += QByteArray(1, '\0') + char(note) + '\x7F' + '\0' + char(note) + '\0';
    put(target, QStringLiteral("every-key"), keys);
    QByteArray faders;
    for (int channel = 0; channel <= 8; ++channel)
        faders += char(0x40 | channel) + QByteArray::fromHex("0040") + char(0x40 | channel) + QByteArray::fromHex("7F7F");
    put(target, QStringLiteral("faders"), faders + QByteArray::fromHex("FF0000"));
    QByteArray encoders;
    for (int id = 0; id < 8; ++id)
        encoders += QByteArray(1, char(0x80)) + char(0x10 + id) + char(0x01) + char(0x80) + char(0x10 + id) + char(0x41);
    put(target, QStringLiteral("encoders"), encoders);
    // Page keys, a jump, the bank keys, the modifier held while turning, and timer ticks.
    put(target, QStringLiteral("paging"),
        QByteArray::fromHex("001B7F001B00FF0000002C7F8010470022007F0022000023007FFF0000FF0000"));
}

// ---- The surface definition ----------------------------------------------------------------------

struct Section {
    QByteArray name;
    QList<QByteArray> lines; // without the header, comments dropped
};

QList<Section> sections(const QByteArray& text)
{
    QList<Section> out;
    for (const QByteArray& line : text.split('\n')) {
        const QByteArray trimmed = line.trimmed();
        if (trimmed.startsWith('[') && trimmed.endsWith(']'))
            out.append({trimmed.mid(1, trimmed.size() - 2), {}});
        else if (!out.isEmpty() && !trimmed.isEmpty() && !trimmed.startsWith(';'))
            out.last().lines.append(trimmed);
    }
    return out;
}

QByteArray value(const Section& section, const QByteArray& key)
{
    for (const QByteArray& line : section.lines) {
        if (line.startsWith(key + '='))
            return line.mid(key.size() + 1);
    }
    return QByteArray();
}

const Section* find(const QList<Section>& all, const QByteArray& name)
{
    for (const Section& section : all) {
        if (section.name == name)
            return &section;
    }
    return nullptr;
}

// The tree sections below `name` and the windows at its leaves.
void walkTree(const QList<Section>& all, const QByteArray& name, QSet<QByteArray>& trees, QSet<QByteArray>& windows)
{
    const Section* section = find(all, name);
    if (!section || trees.contains(name))
        return;
    const QByteArray size = value(*section, "Size");
    if (size.isEmpty()) {
        windows.insert(name);
        return;
    }
    trees.insert(name);
    for (int k = 0; k < size.toInt(); ++k)
        walkTree(all, value(*section, QByteArray::number(k)), trees, windows);
}

// The shipped definition cut down to the top-level trees `keep`, their tree sections, windows and
// forms; every fixed section stays. Small enough that a fuzz input of its size stays cheap.
QByteArray surfaceDefinition(const QByteArray& shipped, const QSet<QByteArray>& keep)
{
    const QList<Section> all = sections(shipped);
    const Section* list = find(all, "WindowTreeList");
    const Section* windowList = find(all, "WindowList");
    if (!list || !windowList)
        return QByteArray();
    QSet<QByteArray> allTrees;
    QSet<QByteArray> allWindows;
    QSet<QByteArray> keptTrees;
    QSet<QByteArray> keptWindows;
    QList<QByteArray> keptItems;
    for (int n = 0; n < value(*list, "Size").toInt(); ++n) {
        const QByteArray item = value(*list, QByteArray::number(n));
        const QByteArray tree = item.split(',').value(1);
        walkTree(all, tree, allTrees, allWindows);
        if (keep.contains(tree)) {
            walkTree(all, tree, keptTrees, keptWindows);
            keptItems.append(item);
        }
    }
    QList<QByteArray> windows;
    for (int n = 0; n < value(*windowList, "Size").toInt(); ++n) {
        const QByteArray item = value(*windowList, QByteArray::number(n));
        allWindows.insert(item.split(',').value(1));
        if (keptWindows.contains(item.split(',').value(1)))
            windows.append(item);
    }
    const auto numbered = [](const QList<QByteArray>& items) {
        QByteArray out = "Size=" + QByteArray::number(items.size()) + "\r\n";
        for (int n = 0; n < items.size(); ++n)
            out += QByteArray::number(n) + '=' + items[n] + "\r\n";
        return out;
    };
    QByteArray out;
    bool dropping = false; // the sub-sections after a window that is left out go with it
    for (const Section& section : all) {
        const bool sub = section.name == "DispModeValue" || section.name == "DispModeName";
        if (!sub)
            dropping = (allTrees.contains(section.name) && !keptTrees.contains(section.name))
                       || (allWindows.contains(section.name) && !keptWindows.contains(section.name));
        if (dropping)
            continue;
        out += '[' + section.name + "]\r\n";
        if (section.name == "WindowTreeList")
            out += numbered(keptItems);
        else if (section.name == "WindowList")
            out += numbered(windows);
        else
            out += section.lines.join("\r\n") + "\r\n";
        out += "\r\n";
    }
    return out;
}

void surfaceDefinitionSeeds(const QString& data)
{
    const QByteArray shipped = readAll(QDir(data).filePath(QStringLiteral("WQEditor/PIREL-VORN/ZK9.tpr")));
    const QString target = QStringLiteral("fuzz_surfacedef");
    put(target, QStringLiteral("mixer"), surfaceDefinition(shipped, {"TreeMixer"}));
    put(target, QStringLiteral("part01"), surfaceDefinition(shipped, {"TreeMixer", "TreePart01"}));
    put(target, QStringLiteral("master"), surfaceDefinition(shipped, {"TreeMixer", "TreeMaster"}));
    put(target, QStringLiteral("part09"), surfaceDefinition(shipped, {"TreeMixer", "TreePart09"}));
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
    const QList<QByteArray> userVoice = voicePort.written;
    put(QStringLiteral("fuzz_bulk"), QStringLiteral("user-voice"), stream(0x02, userVoice, userVoice.size()));
    hostMidiSeeds(multi, userVoice);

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

// The component's project and settings, saved by the editor on the library-file fixture.
void componentSeeds()
{
    auto& bench = FuzzSupport::ComponentBench::instance(FuzzSupport::fixture(QStringLiteral("memory/libraryfile")));
    void* out = nullptr;
    if (bench.component()->QueryInterface(CFUUIDGetUUIDBytes(IPersistStreamInterfaceID()), &out) != 0 || !out) {
        std::fprintf(stderr, "make_seeds: no persistence\n");
        return;
    }
    auto* persist = static_cast<IPersistStream*>(out);
    bench.prefs()->setProperty(IPrefsQuery::kDeviceNumber, 3);
    bench.prefs()->setProperty(IPrefsQuery::kInputPort, QStringLiteral("{6ce11283-765c-4270-92c0-52cd09e07925}"));
    MemoryStream saved;
    persist->Save(&saved, false);
    persist->Release();
    const QByteArray project = saved.bytes();
    put(QStringLiteral("fuzz_project"), QStringLiteral("project"), project);
    put(QStringLiteral("fuzz_project"), QStringLiteral("project-cut"), project.left(project.size() * 2 / 3));

    QByteArray layout;
    {
        QDataStream out(&layout, QIODevice::WriteOnly);
        PirelIMemAPI::prepareHostStream(out);
        bench.prefs()->writeUIPrefsToStream(out);
    }
    const QString target = QStringLiteral("fuzz_settings");
    // Nothing set: the layout alone.
    put(target, QStringLiteral("layout-only"), QByteArray(12 + 13, '\0') + layout);
    // Values of the expected types: device 3, the loopback ports as text, names, interval 30,
    // then the stored settings likewise.
    const auto text = [](const QByteArray& latin1) { return QByteArray(1, char(6)) + char(latin1.size()) + latin1; };
    const auto integer = [](int32_t value) {
        return char(2) + QByteArray(reinterpret_cast<const char*>(&value), sizeof value);
    };
    const QByteArray in = text("{6ce11283-765c-4270-92c0-52cd09e07925}");
    const QByteArray out1 = text("{1d719d72-3b47-4e9b-954b-71d2a197eaff}");
    QByteArray values = integer(3) + in + out1 + text("Loopback 1") + text("Loopback 1") + in + out1
        + text("Loopback 2") + text("Loopback 2") + integer(30) + integer(1) + integer(0);
    values += integer(2) + integer(40) + integer(1) + text("Loopback 1") + in + text("Loopback 1") + out1
        + text("Loopback 2") + in + text("Loopback 2") + out1 + integer(0) + integer(1);
    put(target, QStringLiteral("expected-types"), values + layout);
    // Numbers as text and identifiers as bytes.
    QByteArray wrong = char(7) + QByteArray(4, '\x7F') + char(1) + 'x' + char(9) + QByteArray(16, '\x42');
    put(target, QStringLiteral("wrong-types"), wrong + QByteArray(10, char(14)) + layout);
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
    surfaceSeeds();
    surfaceDefinitionSeeds(FuzzSupport::shippedData());
    componentSeeds();
    return 0;
}
