#pragma once

#include <string>
#include <string_view>

#include "host/replay/ReplayChild.h"

namespace zizuvu {

// The program that replays submissions: zizuvu-replay beside this program,
// as in a build tree, else where the package installs it.
std::string FindReplayProgram();

// Empty when `program` starts and replays as `version` does, under
// `limits`; else one line saying why not.
std::string CheckReplayProgram(const std::string& program, const ReplayLimits& limits,
                               std::string_view version = ProgramVersion());

}  // namespace zizuvu
