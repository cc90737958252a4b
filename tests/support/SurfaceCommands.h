#pragma once

#include <QString>

class CPrmCtrl;
class SurfaceSimulator;

// The command language of the surface simulator, one command per line:
//
//   press 27 | release 27 | fader 3 515 | turn 0 -4 | raw 90 4F 7F | wait 1500 | show | quit
//   image 37 02 0D C8 | refresh 15
//
// "wait" runs the event loop for that many milliseconds, so that the manager's timer ticks.
// "image" writes bytes (hexadecimal) straight into the multi map's current image at a parameter's
// address, with no range check and nothing sent, as a damaged document or project leaves them;
// "refresh" refreshes the surface with those flags, as a load does with 15.
namespace SurfaceCommands {

enum class Result {
    Done,    // the command ran (also "show" and an empty line or comment)
    Quit,    // "quit"
    Unknown, // a line that is no command; `complaint` says why
};

Result run(SurfaceSimulator& surface, CPrmCtrl* multi, const QString& line, QString* complaint = nullptr);

} // namespace SurfaceCommands
