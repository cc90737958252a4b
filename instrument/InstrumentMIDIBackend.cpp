/*
 * A MIDI backend with one simulated port pair. Messages sent to it go into a SimulatedInstrument,
 * and the instrument's replies come back as input on the same port number. create() returns null,
 * with a message, when the instrument found no data. nameInStoredSettings() points the stored port
 * identifiers at this pair only when neither identifier is stored yet.
 */
#include "InstrumentMIDIBackend.h"

#include "SimulatedInstrument.h"

#include <ParamMapUtilities.h>
#include <StoredSettings.h>

#include <QDir>

// Fixed identifiers let stored settings and projects name these ports from one run to the next.
const QUuid InstrumentMIDIBackend::kInput{0x9b2f6a41, 0x0c7d, 0x4e58, 0x8f, 0x13, 0x2a, 0x6e, 0xd4, 0x90, 0x5b, 0x71};
const QUuid InstrumentMIDIBackend::kOutput{0xe4a81c06, 0x57b9, 0x4d2a, 0xb3, 0x6c, 0x91, 0x0f, 0x7e, 0x28, 0xc5, 0x3d};

namespace {

const char kPortName[] = "PIREL-VORN (simulated)";

} // namespace

std::shared_ptr<InstrumentMIDIBackend> InstrumentMIDIBackend::create(const QString& moduleFolder, QString* message)
{
    std::shared_ptr<InstrumentMIDIBackend> backend = start(moduleFolder);
    // On failure the only reference is dropped, so the backend and its instrument are destroyed
    // here.
    return backend->ready(message) ? backend : nullptr;
}

std::shared_ptr<InstrumentMIDIBackend> InstrumentMIDIBackend::start(const QString& moduleFolder)
{
    // An instrument that held what a new editor holds would make every receive look like nothing.
    auto instrument = std::make_unique<SimulatedInstrument>(moduleFolder, true);
    return std::shared_ptr<InstrumentMIDIBackend>(new InstrumentMIDIBackend(std::move(instrument), moduleFolder));
}

InstrumentMIDIBackend::InstrumentMIDIBackend(std::unique_ptr<SimulatedInstrument> instrument, const QString& moduleFolder)
    : m_instrument(std::move(instrument))
    , m_moduleFolder(moduleFolder)
{
    // On the instrument's thread: handed to the host's queue, never delivered here.
    m_instrument->setSink([this](const QByteArray& message) { reportInput(kPortNumber, message); });
}

bool InstrumentMIDIBackend::ready(QString* message) const
{
    if (m_instrument->isReady())
        return true;
    if (message)
        *message = QStringLiteral("the simulated instrument found no readable data in %1")
                       .arg(QDir::toNativeSeparators(m_moduleFolder.isEmpty() ? GetModulePath() : m_moduleFolder));
    return false;
}

InstrumentMIDIBackend::~InstrumentMIDIBackend()
{
    m_instrument->setSink(nullptr);
}

bool InstrumentMIDIBackend::nameInStoredSettings()
{
    const auto settings = StoredSettings::open();
    const QLatin1String in(StoredSettings::kInGuid);
    const QLatin1String out(StoredSettings::kOutGuid);
    // A stored input or output identifier is left alone: nothing is written and the answer is
    // false.
    if (!settings->value(in).toString().isEmpty() || !settings->value(out).toString().isEmpty())
        return false;
    settings->setValue(in, kInput.toString());
    settings->setValue(out, kOutput.toString());
    settings->sync();
    // True only when both values reached the store without error.
    return settings->status() == QSettings::NoError;
}

QVector<IMIDIBackend::Port> InstrumentMIDIBackend::ports(bool output) const
{
    // Both directions list the same port number and name; only the identifier differs.
    return {{kPortNumber, output ? kOutput : kInput, QString::fromLatin1(kPortName)}};
}

bool InstrumentMIDIBackend::send(uint32_t number, const QByteArray& message)
{
    // Messages for any other port number, and empty messages, are refused without reaching the
    // instrument.
    if (number != kPortNumber || message.isEmpty())
        return false;
    m_instrument->receive(message);
    return true;
}
