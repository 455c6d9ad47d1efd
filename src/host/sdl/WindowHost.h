#pragma once

#include "host/Options.h"

namespace zizuvu {

class DesktopSession;

// Plays the game in a window with sound: opens the window and the audio
// device, runs the program in it and returns the program's exit code (1 with
// a one-line message when there is no display to open a window on). With a
// `session`, the full screen and mute states are remembered at the end.
int RunWindow(const Options& options, DesktopSession* session);

}  // namespace zizuvu
