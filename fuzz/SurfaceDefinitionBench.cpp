#include "SurfaceDefinitionBench.h"

#include <CIniFileJobCache.h>
#include <CPrmCtrl.h>
#include <CRemoteCtrlMng.h>
#include <CSynthMemory.h>
#include <NS_Utilities.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdlib>
#include <vector>

namespace FuzzSupport {

namespace {

constexpr int kModifierKey = 44;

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
        tick(manager);
}

} // namespace

SurfaceDefinitionBench::SurfaceDefinitionBench()
{
    QFile parts(NS_Utilities::resolveCaseInsensitive(
        QDir(folder).filePath(QStringLiteral("WQEDITOR/PIREL-VORN/parts.ini"))));
    if (!parts.open(QIODevice::ReadOnly) || !m_surfaces.isValid())
        std::abort();
    m_partsIni = parts.readAll();
    keepState();
}

void SurfaceDefinitionBench::run(const uint8_t* data, size_t size)
{
    restore();
    CRemoteCtrlMng* surface = manager();

    // A folder per input, so that no input can be served a parse of the one before it.
    const QString surfaceFolder = m_surfaces.filePath(QString::number(m_inputs++));
    const QString definition = surfaceFolder + QStringLiteral("/ZK9.tpr");
    const QString partsIni = surfaceFolder + QStringLiteral("/parts.ini");
    if (!QDir().mkpath(surfaceFolder)
        || !writeFile(definition, QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)))
        || !writeFile(partsIni, m_partsIni))
        std::abort();
    surface->InitSet(multi, 1, surfaceFolder);
    // The memory image hands its voice banks over once the maps are built; a set-up drops them.
    surface->SetVoiceBanks(memory->GetVoiceBanks());
    // The set-up is over and its tables hold copies of what it read, so the two parses can go:
    // kept, every input would cost its parsed size until the process ends.
    CIniFileJobCache::Forget(definition);
    CIniFileJobCache::Forget(partsIni);
    QDir(surfaceFolder).removeRecursively();

    play(*memory, surface);
    QCoreApplication::sendPostedEvents();
}

} // namespace FuzzSupport
