#pragma once

#include "host/Options.h"

namespace zizuvu {

// The --headless run: reads the key script, opens the output files, runs the
// game on an automation host and writes what is asked for at the end.
// Returns the exit code (64 for a bad script or an output that cannot be
// opened, with a one-line message on standard error, and nothing started).
int RunHeadless(const Options& options);

}  // namespace zizuvu
