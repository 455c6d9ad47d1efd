#pragma once

#include <string>

#include "host/keys/KeyScript.h"
#include "host/options/Options.h"
#include "host/start/RunStart.h"

namespace zizuvu {

// Looks at every file a run will write before the game starts: the output
// options (those of the run's kind) and the files the key script's `shot`
// and `state` lines name. Returns 0 when all is well; otherwise the exit code
// with a one-line `error`:
//  - exit_code::kUsage when two options name the same file, or an output
//    names the key script or the high-score table. A file is one file
//    whether named by a link, another path or a hard link; a file that does
//    not exist yet is where it would be made, dangling links followed. The
//    script may write one file of its own more than once.
//  - exit_code::kOutputFailed when an output cannot be made: a directory, a
//    file the user may not write, or a folder that does not exist or may not
//    be written.
int CheckOutputs(const Options& options, const KeyScript* script, std::string& error);

// The start-up of a native run (window or headless): PrepareRun, then
// CheckOutputs with the key script it read. Returns 0 when the game may
// start, else the exit code of the first fault with its one-line `error`.
int PrepareNativeRun(const Options& options, RunStart& start, std::string& error);

}  // namespace zizuvu
