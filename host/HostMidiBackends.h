#pragma once

#include "IMIDIBackend.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// The MIDI systems the host program can run on, by the name its --midi option takes. One table
// names them all, so adding a backend is adding one row.
namespace HostMidiBackends {

// What --midi means when it is not given.
QString defaultName();
// Every name the option takes, in the table's order (also those this build lacks).
QStringList names();
// A new backend of that name, ready for use. Null when the name is unknown or the backend cannot
// be had (this build lacks it, there is no ALSA sequencer, the instrument found no data); `error`
// (when not null) then says why. The instrument also names its ports in the stored settings when
// they name none, unless it cannot be had.
std::shared_ptr<IMIDIBackend> make(const QString& name, QString* error = nullptr);

// A backend being opened: the simulated instrument builds its memory image on a thread of its own
// while its opener goes on. It can be used at once: what it is sent waits for the image.
struct Opening {
    // Null, with the reason in the error given to open(), when the backend cannot be had at all.
    std::shared_ptr<IMIDIBackend> backend;
    // Waits until the backend is whole; false, with the reason in `error`, when it cannot be had
    // after all.
    std::function<bool(QString* error)> ready;
    // Takes back what opening left outside the program (the instrument's ports named in the stored
    // settings), for a run that ends without using the backend. Null when there is nothing.
    std::function<void()> abandon;
};
// Opens the backend of that name as make() makes it, without waiting for it where it need not.
// Open it once the application object exists.
Opening open(const QString& name, QString* error = nullptr);

} // namespace HostMidiBackends
