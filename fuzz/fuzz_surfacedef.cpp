// A control-surface definition file's text, as the only ".tpr" of a surface folder of its own
// (beside the shipped "parts.ini"), read by the surface manager's set-up on the shipped maps. The
// surface it describes is then played as a person would: the full refresh after a load, every
// key pressed and released, every fader to both ends and the middle, every encoder turned both
// ways, a push with the modifier held, the fader parameters changed elsewhere, and the timer
// ticked. A definition the manager refuses leaves it inert, and the same playing must then do
// nothing.
//
// The definition cache keeps every file it parsed for the life of the process, so each input
// gets a path of its own and costs about its parsed size for the rest of the run: the seeds are
// parts of the shipped file, not the whole of it.

#include "FuzzSupport.h"

#include <CPrmCtrl.h>
#include <CRemoteCtrlMng.h>
#include <CSynthMemory.h>
#include <NS_Utilities.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kModifierKey = 44;

struct Bench : FuzzSupport::SurfaceBench {
    Bench()
    {
        QFile parts(NS_Utilities::resolveCaseInsensitive(
            QDir(folder).filePath(QStringLiteral("WQEDITOR/PIREL-VORN/parts.ini"))));
        if (!parts.open(QIODevice::ReadOnly))
            std::abort();
        partsIni = parts.readAll();
        keepState();
    }

    QByteArray partsIni;
    QTemporaryDir surfaces{FuzzSupport::scratchPath(QStringLiteral("-surfaces-XXXXXX"))};
    int inputs = 0;
};

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// One message from the surface, as the memory image takes it.
void send(CSynthMemory& memory, uint8_t status, uint8_t data1, uint8_t data2)
{
    const uint8_t message[3] = {status, data1, data2};
    uint8_t* touched = nullptr;
    memory.parseRemoteControl(message, 3, false, &touched);
}

// A change of the parameter at `address` made elsewhere, as the map reports it.
void reportChange(CRemoteCtrlMng* manager, int16_t type, const QByteArray& address, int value)
{
    if (address.size() < 3)
        return;
    _RCPARAM_INFO info;
    info.midiType = type;
    info.address = reinterpret_cast<const uint8_t*>(address.constData());
    info.value = value;
    manager->ChangeParam(&info);
}

// The whole surface once through, in the order a person might.
void play(CSynthMemory& memory, CRemoteCtrlMng* manager)
{
    manager->Refresh(15);
    // The tables are copied: nothing below reads the definition again, but a copy keeps the
    // loops independent of what the manager does with its own.
    const std::vector<KEY_INFO> keys = manager->KeyTable();
    const std::vector<FADER_INFO> faders = manager->FaderTable();
    const std::vector<ENCODER_INFO> encoders = manager->EncoderTable();
    for (const KEY_INFO& key : keys) {
        send(memory, 0x90, key.note & 0x7F, 0x7F);
        for (const ENCODER_INFO& encoder : encoders) {
            send(memory, 0xB0, uint8_t(0x10 | (encoder.id & 0x0F)), 0x01);
            send(memory, 0xB0, uint8_t(0x10 | (encoder.id & 0x0F)), 0x4F);
        }
        send(memory, 0x90, key.note & 0x7F, 0x00);
    }
    for (const FADER_INFO& fader : faders) {
        const uint8_t status = uint8_t(0xE0 | (fader.status & 0x0F));
        send(memory, status, 0x00, 0x00);
        send(memory, status, 0x00, 0x40);
        send(memory, status, 0x7F, 0x7F);
    }
    // Pushes with the modifier held set the knobs' fields to their initial values.
    if (int(keys.size()) > kModifierKey) {
        send(memory, 0x90, keys[kModifierKey].note & 0x7F, 0x7F);
        for (int push = 18; push <= 25 && push < int(keys.size()); ++push)
            send(memory, 0x90, keys[size_t(push)].note & 0x7F, 0x7F);
        send(memory, 0x90, keys[kModifierKey].note & 0x7F, 0x00);
    }
    for (const FADER_ADDR_INFO& entry : manager->FaderAddresses()) {
        reportChange(manager, manager->FaderMidiType(), entry.first, 200);
        reportChange(manager, manager->FaderMidiType(), entry.second, -1);
    }
    reportChange(manager, manager->MasterFaderMidiType(), manager->MasterFaderAddress(), 64);
    for (int i = 0; i < 3; ++i)
        FuzzSupport::tick(manager);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Bench bench;
    bench.restore();
    CRemoteCtrlMng* manager = bench.manager();

    const QString folder = bench.surfaces.filePath(QString::number(bench.inputs++));
    if (!QDir().mkpath(folder)
        || !writeFile(folder + QStringLiteral("/ZK9.tpr"), QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)))
        || !writeFile(folder + QStringLiteral("/parts.ini"), bench.partsIni))
        std::abort();
    manager->InitSet(bench.multi, 1, folder);
    // The memory image hands its voice banks over once the maps are built; a set-up drops them.
    manager->SetVoiceBanks(bench.memory->GetVoiceBanks());
    QDir(folder).removeRecursively();

    play(*bench.memory, manager);
    QCoreApplication::sendPostedEvents();
    return 0;
}
