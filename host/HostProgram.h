#pragma once

// The host program: reads its command line, makes the application, the MIDI backend and the
// window, and runs until Quit (or, with --screenshot, until the screenshot is written). Answers
// the exit code: 2 for bad input (with the usage text), non-zero when something asked for failed.
int runHostProgram(int argc, char** argv);

// What the program sets up for its whole process before anything else, and the host window's tests
// for theirs: a write past the process's file-size limit (a shell's `ulimit -f`) fails as a write
// error, which the save that made it tells and survives, instead of ending the program with SIGXFSZ.
void prepareHostProcess();
