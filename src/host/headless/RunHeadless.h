#pragma once

#include "host/options/Options.h"

namespace zizuvu {

// The --headless run: the native start-up (PrepareNativeRun: the seed, the
// key script, the outputs checked), then opens the output files, runs the
// game on an automation host and writes what is asked for at the end.
// Returns the exit code; a bad script (exit_code::kUsage) or an output that
// cannot be made (see CheckOutputs) gives a one-line message on standard
// error, and nothing is started.
int RunHeadless(const Options& options);

}  // namespace zizuvu
