#pragma once

// The host program: reads its command line, makes the application, the MIDI backend and the
// window, and runs until Quit (or, with --screenshot, until the screenshot is written). Answers
// the exit code: 2 for bad input (with the usage text), non-zero when something asked for failed.
int runHostProgram(int argc, char** argv);
