#include "SurfaceDefinitionBench.h"

#include <CIniFileJobCache.h>
#include <CPrmCtrl.h>
#include <CRemoteCtrlMng.h>
#include <CSynthMemory.h>
#include <NS_Utilities.h>
#include <SurfaceKeys.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace FuzzSupport {

namespace {

using namespace SurfaceKeys;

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

// One step each way.
void turn(CSynthMemory& memory, const ENCODER_INFO& encoder)
{
    send(memory, 0xB0, uint8_t(0x10 | (encoder.id & 0x0F)), 0x01);
    send(memory, 0xB0, uint8_t(0x10 | (encoder.id & 0x0F)), 0x4F);
}

// Whether pressing the key can change what the encoders edit: the part (strip and master
// select), the window (a key-on jump of the definition, the mode keys, pages), the bank, the
// display mode, or the step (the modifier, held while the encoders turn).
bool movesTheEncoders(const CRemoteCtrlMng* manager, int key)
{
    const std::vector<KEY_ON_JUMP_INFO>& jumps = manager->KeyOnJumps();
    return key <= kMasterSelect || key == kSelectedChannelMode || (key >= kDisplayMode && key <= kSoloMode)
           || key == kBankDown || key == kBankUp || key == kPageLeft || key == kPageRight
           || std::any_of(jumps.begin(), jumps.end(), [key](const KEY_ON_JUMP_INFO& jump) { return jump.key == key; });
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
    // Every encoder is turned wherever a key may have moved what they edit, and once more at the
    // end; after any other key one of them, in turn. (Every encoder after every key costs the
    // product of the two tables, which on a whole definition made an input take a tenth of a
    // second, and reached no more of the code.)
    for (size_t k = 0; k < keys.size(); ++k) {
        send(memory, 0x90, keys[k].note & 0x7F, 0x7F);
        if (movesTheEncoders(manager, int(k))) {
            for (const ENCODER_INFO& encoder : encoders)
                turn(memory, encoder);
        } else if (!encoders.empty()) {
            turn(memory, encoders[k % encoders.size()]);
        }
        send(memory, 0x90, keys[k].note & 0x7F, 0x00);
    }
    for (const ENCODER_INFO& encoder : encoders)
        turn(memory, encoder);
    for (const FADER_INFO& fader : faders) {
        const uint8_t status = uint8_t(0xE0 | (fader.status & 0x0F));
        send(memory, status, 0x00, 0x00);
        send(memory, status, 0x00, 0x40);
        send(memory, status, 0x7F, 0x7F);
    }
    // Pushes with the modifier held set the knobs' fields to their initial values.
    if (int(keys.size()) > kModifier) {
        send(memory, 0x90, keys[kModifier].note & 0x7F, 0x7F);
        for (int push = kPushFirst; push < kPushFirst + kStrips && push < int(keys.size()); ++push)
            send(memory, 0x90, keys[size_t(push)].note & 0x7F, 0x7F);
        send(memory, 0x90, keys[kModifier].note & 0x7F, 0x00);
    }
    for (const FADER_ADDR_INFO& entry : manager->FaderAddresses()) {
        reportChange(manager, manager->FaderMidiType(), entry.first, 200);
        reportChange(manager, manager->FaderMidiType(), entry.second, -1);
    }
    reportChange(manager, manager->MasterFaderMidiType(), manager->MasterFaderAddress(), 64);
    for (int i = 0; i < 3; ++i)
        tick(manager);
}

} // namespace

SurfaceDefinitionBench::SurfaceDefinitionBench()
{
    QFile parts(NS_Utilities::resolveCaseInsensitive(
        QDir(folder).filePath(QStringLiteral("WQEDITOR/PIREL-VORN/parts.ini"))));
    if (!parts.open(QIODevice::ReadOnly) || !m_surfaces.isValid()
        || !writeFile(m_surfaces.filePath(QStringLiteral("parts.ini")), parts.readAll()))
        std::abort();
    keepState();
}

void SurfaceDefinitionBench::run(const uint8_t* data, size_t size)
{
    restore();
    CRemoteCtrlMng* surface = manager();

    const QString definition = m_surfaces.filePath(QStringLiteral("ZK9.tpr"));
    if (!writeFile(definition, QByteArray(reinterpret_cast<const char*>(data), qsizetype(size))))
        std::abort();
    surface->InitSet(multi, 1, m_surfaces.path());
    // The memory image hands its voice banks over once the maps are built; a set-up drops them.
    surface->SetVoiceBanks(memory->GetVoiceBanks());
    // The set-up is over and its tables hold copies of what it read. The parse must go: the next
    // input is written to the same path, and the cache would serve it this one (kept under paths
    // of their own, every input would cost its parsed size until the process ends). The folder's
    // "parts.ini" never changes and stays parsed.
    CIniFileJobCache::Forget(definition);

    play(*memory, surface);
    QCoreApplication::sendPostedEvents();
}

} // namespace FuzzSupport
