#pragma once

#include <CSynthMemory.h>
#include <TMIDIProxyInOut.h>

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

class CPrmCtrl;
class CRemoteCtrlMng;
class QCoreApplication;

// What every fuzz target shares: a private module folder, a silent reporter, ports that swallow
// what the maps send, scratch files for readers that take a path, and snapshots that put a memory
// map back as it was, so that one input alone reproduces what it did.
namespace FuzzSupport {

// A MIDI port that accepts every message and keeps none.
class NullPort : public TMIDIProxyInOut {
public:
    int read(int, const void*, bool, bool) override { return 0; }
    int write(int, const void*) override { return 1; }
    QUuid portIdentity(int) override { return QUuid(); }
    int selectPorts(const QUuid*, int) override { return 0; }
    void setReceiveChannelMessages(bool) override {}
    bool receiveChannelMessages() override { return false; }
};

// Installs the silent reporter and makes a fresh temporary folder the module folder of the
// process; `tree` (a folder laid out as a module folder) is copied into it. Each call makes a new
// folder; every folder lives until the process ends. Writes made by the maps (the preset-voice file) go into the copy.
// Answers the folder's path, empty on failure.
QString installModuleFolder(const QString& tree);

// The shipped definition data of the source tree (data/).
QString shippedData();
// A folder of tests/fixtures.
QString fixture(const QString& name);

// Which of two benches takes an input: a hash of its bytes, so that every input has one bench
// and mutations of any byte reach both, at half the cost of running both on every input.
bool secondBench(const uint8_t* data, size_t size);

// A file path of this process's own, in shared memory when there is some; `suffix` ends the name.
QString scratchPath(const QString& suffix);

// One input as a file for readers that only take a path; removed again when the object goes.
class ScratchFile {
public:
    ScratchFile(const QString& suffix, const uint8_t* data, size_t size);
    ~ScratchFile();
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    bool written() const { return m_written; }
    const QString& path() const { return m_path; }

private:
    QString m_path;
    bool m_written = false;
};

// Both maps of a module folder built the way the memory image builds them, ports attached.
// Aborts the process when they cannot be built: a target without maps tests nothing.
std::unique_ptr<CSynthMemory> buildMemory();
void attachPorts(CPrmCtrl* map);

// The state of one memory map that inputs change: every stored voice, every editor block's
// current and compare images and dirty flags, and the parts' mute and solo.
class MapSnapshot {
public:
    explicit MapSnapshot(CPrmCtrl* map);
    void restore() const;

private:
    struct Voice {
        int16_t category;
        int16_t voice;
        QByteArray bytes;
    };
    struct Block {
        int index;
        QByteArray current;
        QByteArray compare;
        QByteArray paramFlags;
        uint8_t blockFlag;
    };
    CPrmCtrl* m_map;
    QList<Voice> m_voices;
    QList<Block> m_blocks;
};

// Rewrites the voice map's definition file of the module folder `folder` (CR LF text) with
// `edit`; aborts when it cannot, since the target would not test what it says.
void editVoiceDefinition(const QString& folder, const std::function<void(QByteArray&)>& edit);

// The voice bank's block list of the fixtures' voice definition rewritten so that a library-voice
// dump reads more than the voice's line bytes: its first block starts four bytes into the block
// (a non-zero parameter image offset) and a second block is a mirror the dump maps back to the
// voice block.
void offsetAndMirrorBlocks(QByteArray& voiceDefinition);

// A memory image on a module folder made from one of the tests' fixtures, with the snapshot that
// puts both maps back before each input. `edit`, when given, rewrites the voice definition before
// the maps are built.
struct FixtureMemory {
    explicit FixtureMemory(const QString& fixtureName, const std::function<void(QByteArray&)>& edit = {})
        : folder(installModuleFolder(fixture(fixtureName)))
    {
        if (edit)
            editVoiceDefinition(folder, edit);
        memory = buildMemory();
        multi = std::make_unique<MapSnapshot>(memory->GetMultiPrmCtrl());
        voice = std::make_unique<MapSnapshot>(memory->GetVoicePrmCtrl());
    }

    void restore() const
    {
        multi->restore();
        voice->restore();
    }

    QString folder;
    std::unique_ptr<CSynthMemory> memory;
    std::unique_ptr<MapSnapshot> multi;
    std::unique_ptr<MapSnapshot> voice;
};

} // namespace FuzzSupport

namespace FuzzSupport {

// The file at `path` read the ways a library file is read: as a voice library into `voice`, as a
// document into `multi` (with the voice map's part before it), and opened for import, with the
// first voices of every entry it lists copied into the voice memory and every voice of every
// entry sent through the library-voice dump to a recording port, so that a bound the dump
// trusts is read under the sanitizers.
void readLibraryFile(CPrmCtrl* multi, CPrmCtrl* voice, const QString& path);

} // namespace FuzzSupport

namespace FuzzSupport {

// What the control-surface targets stand on, made once per process: the application, the memory
// image of a copy of the shipped data, and its multi map, which must run the surface manager. The
// target then sets the surface up and calls keepState(), after which restore() puts both maps back
// as they were then.
struct SurfaceBench {
    SurfaceBench();
    ~SurfaceBench();
    SurfaceBench(const SurfaceBench&) = delete;
    SurfaceBench& operator=(const SurfaceBench&) = delete;

    // Delivers what the set-up posted and takes the snapshots of both maps.
    void keepState();
    void restore() const;
    CRemoteCtrlMng* manager() const;

    std::unique_ptr<QCoreApplication> app;
    QString folder;
    std::unique_ptr<CSynthMemory> memory;
    CPrmCtrl* multi = nullptr;
    std::unique_ptr<MapSnapshot> multiSnapshot;
    std::unique_ptr<MapSnapshot> voiceSnapshot;
};

// One tick of the surface manager's refresh timer, sent by hand; nothing while it has no timer.
void tick(CRemoteCtrlMng* manager);

} // namespace FuzzSupport
