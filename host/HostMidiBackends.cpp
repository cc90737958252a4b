#include "HostMidiBackends.h"

#include "CLoopbackMIDIBackend.h"
#include "CNoMIDIBackend.h"
#include "CSequencerMIDIBackend.h"

#include <InstrumentMIDIBackend.h>

#include <iterator>

namespace {

struct Backend {
    const char* name;
    // A null backend, with the reason in `error`, when the backend cannot be had here.
    HostMidiBackends::Opening (*open)(QString* error);
};

HostMidiBackends::Opening opened(std::shared_ptr<IMIDIBackend> backend)
{
    return {std::move(backend), [](QString*) { return true; }};
}

HostMidiBackends::Opening openInstrument(QString*)
{
    std::shared_ptr<InstrumentMIDIBackend> instrument = InstrumentMIDIBackend::start(QString());
    // An editor that names no ports finds the instrument through the stored settings; its ports
    // are there before its image is built.
    InstrumentMIDIBackend::nameInStoredSettings();
    return {instrument, [instrument](QString* error) { return instrument->ready(error); }};
}

const Backend kBackends[] = {
    {"none", [](QString*) { return opened(std::make_shared<CNoMIDIBackend>()); }},
    {"loopback", [](QString*) { return opened(std::make_shared<CLoopbackMIDIBackend>()); }},
    {"instrument", &openInstrument},
    {"alsa", [](QString* error) { return opened(CSequencerMIDIBackend::openAlsa(error)); }},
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
    const Opening opening = open(name, error);
    if (!opening.backend || !opening.ready(error))
        return nullptr;
    return opening.backend;
}

Opening open(const QString& name, QString* error)
{
    for (const Backend& backend : kBackends) {
        if (name == QLatin1String(backend.name))
            return backend.open(error);
    }
    if (error)
        *error = QStringLiteral("Unknown MIDI backend \"%1\" (one of: %2).").arg(name, names().join(QStringLiteral(", ")));
    return {};
}

} // namespace HostMidiBackends
