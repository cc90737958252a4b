/*
 * Shared helpers for the fuzz targets: scratch module folders and files, memory maps with dummy
 * ports, snapshots that put back a map's voices and edit blocks, voice definition edits, a
 * library-file reading path and a headless remote-control bench. A bench takes MapSnapshots once
 * after bring-up and restores them before each input, so only the bytes a snapshot copied are put
 * back. Temporary folders are held by statics for the whole process, and scratch paths carry the
 * process id.
 */
#include "FuzzSupport.h"
#include "RecordingPortProxy.h"
#include "TreeCopy.h"

#include <CBulk.h>
#include <CEditorBlk.h>
#include <CLibraryFile.h>
#include <CPrmCtrl.h>
#include <CRemoteCtrlMng.h>
#include <CSynthMemory.h>
#include <CVceMem.h>
#include <QuietUserReporter.h>
#include <NS_Utilities.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimerEvent>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace FuzzSupport {

QString installModuleFolder(const QString& tree)
{
    // Boxes the core would show are dropped: a fuzz run has nobody to read them.
    static QuietUserReporter reporter;
    // Folders live as long as the process and are removed when it ends normally.
    static std::vector<std::unique_ptr<QTemporaryDir>> folders;
    // Each call adds a new copy; earlier ones stay alive, and the module folder override points at
    // the latest.
    folders.push_back(std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/vorn-fuzz-XXXXXX")));
    const QTemporaryDir& folder = *folders.back();
    // An invalid temporary folder or a failed copy returns an empty path; ComponentBench treats
    // that as failure.
    if (!folder.isValid() || !copyTree(tree, folder.path()))
        return QString();
    NS_Utilities::setModuleFolderOverride(folder.path());
    return folder.path();
}

QString shippedData()
{
    return QStringLiteral(VORN_DATA_DIR);
}

QString fixture(const QString& name)
{
    return QDir(QStringLiteral(VORN_FIXTURES_DIR)).filePath(name);
}

bool secondBench(const uint8_t* data, size_t size)
{
    // The low bit of a 32-bit FNV-1a hash decides, so a given input always gets the same answer,
    // and the answer spreads over inputs.
    uint32_t hash = 2166136261u; // FNV-1a
    for (size_t i = 0; i < size; ++i)
        hash = (hash ^ data[i]) * 16777619u;
    return (hash & 1u) != 0;
}

QString scratchPath(const QString& suffix)
{
    // /dev/shm, when writable, keeps scratch files in memory; otherwise the system temporary
    // folder is used.
    const QString folder = QFileInfo(QStringLiteral("/dev/shm")).isWritable() ? QStringLiteral("/dev/shm") : QDir::tempPath();
    // For example, pid 4242 and suffix ".syx" give /dev/shm/vorn-fuzz-4242.syx. Two scratch files
    // with the same suffix in one process share a path.
    return QStringLiteral("%1/vorn-fuzz-%2%3").arg(folder).arg(qint64(::getpid())).arg(suffix);
}

ScratchFile::ScratchFile(const QString& suffix, const uint8_t* data, size_t size)
    : m_path(scratchPath(suffix))
{
    FILE* file = std::fopen(QFile::encodeName(m_path).constData(), "wb");
    if (!file)
        return;
    // Empty input counts as written without calling fwrite. m_written also needs fclose to
    // succeed, since buffered bytes can fail only at close.
    const bool all = size == 0 || std::fwrite(data, 1, size, file) == size;
    m_written = std::fclose(file) == 0 && all;
}

ScratchFile::~ScratchFile()
{
    std::remove(QFile::encodeName(m_path).constData());
}

void attachPorts(CPrmCtrl* map)
{
    // Two ports shared by every map attached, one for each of the port indexes 0 and 1.
    static NullPort ports[2];
    if (!map)
        return;
    map->SetMIDI(&ports[0], 0);
    map->SetMIDI(&ports[1], 1);
}

std::unique_ptr<CSynthMemory> buildMemory()
{
    auto memory = std::make_unique<CSynthMemory>(nullptr);
    if (!memory->GetMultiPrmCtrl() || !memory->GetVoicePrmCtrl()) {
        std::fprintf(stderr, "fuzz: the memory maps could not be built\n");
        std::abort();
    }
    attachPorts(memory->GetMultiPrmCtrl());
    attachPorts(memory->GetVoicePrmCtrl());
    return memory;
}

// ---- Snapshots ----------------------------------------------------------------------------------

MapSnapshot::MapSnapshot(CPrmCtrl* map)
    : m_map(map)
{
    // Only voices with memory and a positive size are copied, keyed by category and index so that
    // restore can find them again.
    for (int category = 0; category < map->GetLibCateNum(); ++category) {
        const VCEMEM_INFO info = map->GetLibCateInfoAll(category);
        for (int voice = 0; voice < info.voices.size(); ++voice) {
            int size = 0;
            const uint8_t* bytes = map->GetVoiceMem(int16_t(category), int16_t(voice), &size);
            if (bytes && size > 0)
                m_voices.append({int16_t(category), int16_t(voice),
                                 QByteArray(reinterpret_cast<const char*>(bytes), size)});
        }
    }
    const CEditorBlk* blocks = map->GetEditorBlk();
    for (int n = 0; n < blocks->GetBlkCount(); ++n) {
        const BLK* blk = blocks->GetBlkInfo(n);
        // Blocks without memory are skipped. Each kept block copies its current and compare images
        // at memSize bytes, and its parameter flags at one byte per parameter.
        if (!blk || blk->memSize <= 0)
            continue;
        Block copy{n, QByteArray(), QByteArray(), QByteArray(), blk->blkDirtyFlag};
        if (blk->curImage)
            copy.current = QByteArray(reinterpret_cast<const char*>(blk->curImage), blk->memSize);
        if (blk->cmpImage)
            copy.compare = QByteArray(reinterpret_cast<const char*>(blk->cmpImage), blk->memSize);
        if (blk->paramDirtyFlags && blk->paramCount > 0)
            copy.paramFlags = QByteArray(reinterpret_cast<const char*>(blk->paramDirtyFlags), blk->paramCount);
        m_blocks.append(copy);
    }
}

void MapSnapshot::restore() const
{
    m_map->ResetSoloMuteMode();
    for (const Voice& v : m_voices) {
        int size = 0;
        uint8_t* bytes = m_map->GetVoiceMem(v.category, v.voice, &size);
        // A voice whose size no longer matches the snapshot is left untouched rather than partly
        // written.
        if (bytes && size == v.bytes.size())
            std::memcpy(bytes, v.bytes.constData(), size_t(size));
    }
    const CEditorBlk* blocks = m_map->GetEditorBlk();
    for (const Block& b : m_blocks) {
        // The record is a view; the images it points to belong to the map and may be written.
        BLK* blk = const_cast<BLK*>(blocks->GetBlkInfo(b.index));
        if (!blk)
            continue;
        // An empty copy means the pointer was null when the snapshot was taken, so nothing is
        // written there.
        if (!b.current.isEmpty())
            std::memcpy(blk->curImage, b.current.constData(), size_t(b.current.size()));
        if (!b.compare.isEmpty())
            std::memcpy(blk->cmpImage, b.compare.constData(), size_t(b.compare.size()));
        if (!b.paramFlags.isEmpty())
            std::memcpy(blk->paramDirtyFlags, b.paramFlags.constData(), size_t(b.paramFlags.size()));
        // The block's own dirty flag is put back even where none of its images are.
        blk->blkDirtyFlag = b.blockFlag;
    }
}

// ---- Library files ------------------------------------------------------------------------------

void editVoiceDefinition(const QString& folder, const std::function<void(QByteArray&)>& edit)
{
    // Resolved case-insensitively, so the path is found whatever case the copied tree uses.
    const QString path = NS_Utilities::resolveCaseInsensitive(
        QDir(folder).filePath(QStringLiteral("WQEditor/PIREL-VORN/PIREL-VORN(Voice)/PIREL-VORN.tpm")));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "fuzz: cannot read %s\n", qPrintable(path));
        std::abort();
    }
    QByteArray text = file.readAll();
    file.close();
    const QByteArray before = text;
    edit(text);
    // An edit that changes nothing also aborts, so a pattern that no longer matches is noticed
    // instead of fuzzing an unchanged setup.
    if (text == before || !file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) != text.size()) {
        std::fprintf(stderr, "fuzz: cannot rewrite %s\n", qPrintable(path));
        std::abort();
    }
}

void offsetAndMirrorBlocks(QByteArray& voiceDefinition)
{
    // The replace acts only on an exact match, CRLF line ends included; the duplicate_blk section
    // is appended either way.
    voiceDefinition.replace("[Voice]\r\nsize=1\r\n0=0,100000\r\n", "[Voice]\r\nsize=2\r\n0=0,100004\r\n1=0,300000\r\n");
    voiceDefinition.append("\r\n[duplicate_blk]\r\nsize=1\r\n0=0,100000,300000\r\n");
}

namespace {

// Every voice the import lists (and one past each list) through the voice map's library-voice
// dump; the messages go to a recording port and are dropped afterwards.
void dumpEveryVoice(CPrmCtrl* voice, CLibraryFile& import)
{
    static RecordingPortProxy port;
    voice->SetMIDI(&port, 0);
    CBulk* bulk = voice->GetBulk();
    for (int16_t entry = 0; entry < voice->GetLibCateNum(); ++entry) {
        // The count is the larger of the import's directory size and the map's voice count, and
        // the loop runs to it inclusive, so one index past each list is also tried.
        const int count = std::max(import.GetDirectorySize(entry), int(voice->GetLibCateInfo(entry).voiceNum));
        for (int16_t v = 0; v <= count; ++v) {
            if (bulk->BulkOutLibFileVce(&import, entry, v)) {
                // Each started dump is driven to its end before the next one begins.
                while (bulk->ContinueSend()) {
                }
            }
        }
    }
    // Dropped so that the static port does not grow across inputs.
    port.written.clear();
}

} // namespace

void readLibraryFile(CPrmCtrl* multi, CPrmCtrl* voice, const QString& path)
{
    // Voices per import entry that are copied; the listing itself reads every name.
    constexpr int kVoicesCopied = 2;
    {
        // The same file is loaded into the voice map, then the multi map; each CLibraryFile is
        // scoped and destroyed before the next is built.
        CLibraryFile file(voice, path);
        file.LibraryLoad();
    }
    {
        CLibraryFile document(multi, path);
        document.LibraryLoad();
    }
    CLibraryFile import(voice, path);
    // If the import cannot be opened, the function stops here; the two loads above have already
    // run.
    if (!import.OpenLibraryFile2())
        return;
    for (int16_t entry = 0; entry < voice->GetLibCateNum(); ++entry) {
        const int count = import.GetDirectorySize(entry);
        for (int16_t v = 0; v < count; ++v) {
            import.GetDirectryName(entry, v);
            // Every name is read, but only the first two voices of each entry are looked up and
            // copied into the library.
            if (v >= kVoicesCopied)
                continue;
            int32_t blockList = -1;
            if (import.GetVoiceAddress(entry, v, blockList))
                import.CopyVoiceDataToLibrary(entry, v, entry, v, true);
        }
    }
    dumpEveryVoice(voice, import);
}

SurfaceBench::SurfaceBench()
{
    static int argc = 1;
    static char name[] = "vorn-fuzz";
    static char* argv[] = {name, nullptr};
    app = std::make_unique<QCoreApplication>(argc, argv);
    folder = installModuleFolder(shippedData());
    memory = buildMemory();
    multi = memory->GetMultiPrmCtrl();
    // Aborts unless the multi map is in remote control mode and has a manager, since manager()
    // relies on that.
    if (!multi->IsRemoteCtrlMode() || !multi->GetRemoteCtrlMng())
        std::abort();
}

SurfaceBench::~SurfaceBench() = default;

void SurfaceBench::keepState()
{
    // Posted events are drained before the snapshots, so setup work queued by the constructor is
    // included.
    QCoreApplication::sendPostedEvents();
    multiSnapshot = std::make_unique<MapSnapshot>(multi);
    voiceSnapshot = std::make_unique<MapSnapshot>(memory->GetVoicePrmCtrl());
}

void SurfaceBench::restore() const
{
    multiSnapshot->restore();
    voiceSnapshot->restore();
}

CRemoteCtrlMng* SurfaceBench::manager() const
{
    return multi->GetRemoteCtrlMng();
}

void tick(CRemoteCtrlMng* manager)
{
    const int id = manager->TimerId();
    // No timer running (id not positive) means there is nothing to deliver.
    if (id <= 0)
        return;
    // Sends the manager its own timer event directly, so each call runs one tick without waiting
    // for the timer to fire.
    QTimerEvent event(id);
    QCoreApplication::sendEvent(manager, &event);
}

} // namespace FuzzSupport
