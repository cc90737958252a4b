#include "HostMidiBackends.h"

#include "CLoopbackMIDIBackend.h"
#include "CNoMIDIBackend.h"
#include "CSequencerMIDIBackend.h"

#include <InstrumentMIDIBackend.h>

#include <iterator>

namespace {

struct Backend {
    const char* name;
    // Null, with the reason in `error`, when the backend cannot be had here.
    std::shared_ptr<IMIDIBackend> (*make)(QString* error);
};

std::shared_ptr<IMIDIBackend> makeInstrument(QString* error)
{
    std::shared_ptr<InstrumentMIDIBackend> instrument = InstrumentMIDIBackend::create(QString(), error);
    // An editor that names no ports finds the instrument through the stored settings.
    if (instrument)
        InstrumentMIDIBackend::nameInStoredSettings();
    return instrument;
}

const Backend kBackends[] = {
    {"none", [](QString*) { return std::shared_ptr<IMIDIBackend>(std::make_shared<CNoMIDIBackend>()); }},
    {"loopback", [](QString*) { return std::shared_ptr<IMIDIBackend>(std::make_shared<CLoopbackMIDIBackend>()); }},
    {"instrument", &makeInstrument},
    {"alsa", &CSequencerMIDIBackend::openAlsa},
};

const char kDefault[] = "loopback";

} // namespace

namespace HostMidiBackends {

QString defaultName()
{
    return QString::fromLatin1(kDefault);
}

QStringList names()
{
    QStringList all;
    for (const Backend& backend : kBackends)
        all << QString::fromLatin1(backend.name);
    return all;
}

std::shared_ptr<IMIDIBackend> make(const QString& name, QString* error)
{
    for (const Backend& backend : kBackends) {
        if (name == QLatin1String(backend.name))
            return backend.make(error);
    }
    if (error)
        *error = QStringLiteral("Unknown MIDI backend \"%1\" (one of: %2).").arg(name, names().join(QStringLiteral(", ")));
    return nullptr;
}

} // namespace HostMidiBackends
