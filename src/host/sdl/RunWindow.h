#pragma once

#include <span>
#include <string_view>

#include "host/shared/Options.h"

namespace zizuvu {

// Plays the game in a window with sound: opens the window and the audio
// device, runs the program in it and returns the program's exit code (1 with
// a one-line message when there is no display to open a window on). Without
// --dir the run is a desktop session: the player's settings lie under the
// command line `args`, the data directory is the player's, and the full
// screen and mute states are remembered at the end.
int RunWindow(std::span<const std::string_view> args, const Options& options);

}  // namespace zizuvu
