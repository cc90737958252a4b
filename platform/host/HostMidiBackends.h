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
// A new backend of that name. Null when the name is unknown or this build lacks the backend;
// `error` (when not null) then says which.
std::shared_ptr<IMIDIBackend> make(const QString& name, QString* error = nullptr);

} // namespace HostMidiBackends
