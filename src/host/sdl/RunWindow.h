#pragma once

#include <string>

#include "host/options/Options.h"

namespace zizuvu {

// Plays the game in a window with sound: opens the window and the audio
// device, runs the program in it and returns the program's exit code (1 with
// a one-line message when there is no display to open a window on). Without
// --dir the run is a desktop session: the player's settings lie under the
// command line's window options, the data directory is the player's, and the
// full screen and mute states are remembered at the end. F12 puts its shots
// in `startDirectory`, the directory the program was started in ("" for the
// working directory).
int RunWindow(const Options& options, const std::string& startDirectory);

}  // namespace zizuvu
