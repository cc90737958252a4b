/*
 * Maps each name the --midi option takes to an opener through the single kBackends table. open()
 * finds the row and runs its opener. make() then waits on the opening's ready and, when that
 * fails, runs abandon before answering null. Ready-made backends are wrapped so that ready always
 * succeeds and nothing needs undoing. The instrument row instead starts the instrument, takes a
 * snapshot of the stored settings file and keeps a restore for it.
 */
#include "HostMidiBackends.h"

#include "CLoopbackMIDIBackend.h"
#include "CNoMIDIBackend.h"
#include "CSequencerMIDIBackend.h"

#include <InstrumentMIDIBackend.h>
#include <StoredSettings.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <iterator>

namespace {

struct Backend {
    const char* name;
    // A null backend, with the reason in `error`, when the backend cannot be had here.
    HostMidiBackends::Opening (*open)(QString* error);
};

// A backend that came out null (an ALSA open that failed) stays null here, so make() stops at its
// first check.
HostMidiBackends::Opening opened(std::shared_ptr<IMIDIBackend> backend)
{
    return {std::move(backend), [](QString*) { return true; }, {}};
}

// The stored settings file as it is now, to be put back as it was: its bytes, or its absence.
std::function<void()> keepStoredSettings()
{
    // The file's path, whether its folder existed, and its bytes are captured now, so the restore
    // can run long after the settings have changed.
    const QString file = StoredSettings::open()->fileName();
    const QString folder = QFileInfo(file).absolutePath();
    const bool folderExisted = QFileInfo::exists(folder);
    QFile current(file);
    const bool existed = current.exists();
    const QByteArray bytes = existed && current.open(QIODevice::ReadOnly) ? current.readAll() : QByteArray();
    return [file, folder, folderExisted, existed, bytes] {
        // The file was absent: it is removed again, and the folder only when opening created it.
        if (!existed) {
            QFile::remove(file);
            if (!folderExisted)
                QDir().rmdir(folder);
            return;
        }
        // QSaveFile replaces the file only on commit, so a short write leaves the current settings
        // in place.
        QSaveFile restored(file);
        if (restored.open(QIODevice::WriteOnly) && restored.write(bytes) == bytes.size())
            restored.commit();
    };
}

HostMidiBackends::Opening openInstrument(QString*)
{
    std::shared_ptr<InstrumentMIDIBackend> instrument = InstrumentMIDIBackend::start(QString());
    // An editor that names no ports finds the instrument through the stored settings; its ports
    // are there before its image is built.
    std::function<void()> restore = keepStoredSettings();
    // The restore is kept only when the instrument wrote its ports into the settings; otherwise
    // abandon is null.
    const bool named = InstrumentMIDIBackend::nameInStoredSettings();
    return {instrument, [instrument](QString* error) { return instrument->ready(error); },
            named ? std::move(restore) : std::function<void()>()};
}

const Backend kBackends[] = {
    {"none", [](QString*) { return opened(std::make_shared<CNoMIDIBackend>()); }},
    {"loopback", [](QString*) { return opened(std::make_shared<CLoopbackMIDIBackend>()); }},
    {"instrument", &openInstrument},
    {"alsa", [](QString* error) { return opened(CSequencerMIDIBackend::openAlsa(error)); }},
};

// Must equal one row's name, or the default given to --midi is refused as unknown.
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
    if (!opening.backend)
        return nullptr;
    // The backend was started but cannot be had, so any ports it named in the stored settings are
    // taken back.
    if (!opening.ready(error)) {
        if (opening.abandon)
            opening.abandon();
        return nullptr;
    }
    return opening.backend;
}

Opening open(const QString& name, QString* error)
{
    for (const Backend& backend : kBackends) {
        if (name == QLatin1String(backend.name))
            return backend.open(error);
    }
    // Unknown name: the error lists every row, and the empty Opening carries a null backend.
    if (error)
        *error = QStringLiteral("Unknown MIDI backend \"%1\" (one of: %2).").arg(name, names().join(QStringLiteral(", ")));
    return {};
}

} // namespace HostMidiBackends
