/*
 * Maps a --midi name to a backend factory through the single kBackends table. names() lists every
 * row, and make() scans the rows in order, so the first row with a given name wins.
 */
#include "HostMidiBackends.h"

#include "CLoopbackMIDIBackend.h"
#include "CNoMIDIBackend.h"

#include <iterator>

namespace {

struct Backend {
    const char* name;
    // Null: the name is known, but this build has no such backend.
    std::shared_ptr<IMIDIBackend> (*make)();
};

const Backend kBackends[] = {
    {"none", [] { return std::shared_ptr<IMIDIBackend>(std::make_shared<CNoMIDIBackend>()); }},
    {"loopback", [] { return std::shared_ptr<IMIDIBackend>(std::make_shared<CLoopbackMIDIBackend>()); }},
    {"instrument", nullptr},
    {"alsa", nullptr},
};

// Must match the name of a row that has a factory, or make(defaultName()) fails.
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
        if (name != QLatin1String(backend.name))
            continue;
        if (backend.make)
            return backend.make();
        // For example, "alsa" ends here with the build error, while "foo" falls through to the
        // unknown-name error below, which lists all four names.
        if (error)
            *error = QStringLiteral("This build lacks the MIDI backend \"%1\".").arg(name);
        return nullptr;
    }
    if (error)
        *error = QStringLiteral("Unknown MIDI backend \"%1\" (one of: %2).").arg(name, names().join(QStringLiteral(", ")));
    return nullptr;
}

} // namespace HostMidiBackends
