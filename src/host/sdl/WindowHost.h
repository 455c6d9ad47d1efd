#pragma once

#include "host/Options.h"

namespace zizuvu {

// Plays the game in a window with sound: opens the window and the audio
// device, runs the program in it and returns the program's exit code (1 with
// a one-line message when there is no display to open a window on).
int RunWindow(const Options& options);

}  // namespace zizuvu
