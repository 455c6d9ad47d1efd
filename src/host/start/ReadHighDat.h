#pragma once

#include <optional>
#include <string>

#include "host/options/Options.h"

namespace zizuvu {

// HIGH.DAT's table as the run's game will read it, the file's first 250
// bytes: the one the run plays in memory, else the one in the current
// directory, found as the game finds it.
std::optional<std::string> ReadHighDat(const Options& options);

}  // namespace zizuvu
