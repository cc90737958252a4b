#pragma once

#include "IMIDIBackend.h"

#include <QString>
#include <QStringList>

#include <memory>

// The MIDI systems the host program can run on, by the name its --midi option takes. One table
// names them all, so adding a backend is adding one row.
namespace HostMidiBackends {

// What --midi means when it is not given.
QString defaultName();
// Every name the option takes, in the table's order (also those this build lacks).
QStringList names();
// A new backend of that name. Null when the name is unknown or the backend cannot be had (this
// build lacks it, there is no ALSA sequencer, the instrument found no data); `error` (when not
// null) then says why. Making the instrument also names its ports in the stored settings when
// they name none.
std::shared_ptr<IMIDIBackend> make(const QString& name, QString* error = nullptr);

} // namespace HostMidiBackends
