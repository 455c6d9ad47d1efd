#pragma once

#include <optional>
#include <string>

namespace zizuvu {

// Why a replay could not write its scratch directory now (the system's
// message), found by making one and writing a file of a few pages in it as a
// replay would; none when it can. Leaves nothing behind.
std::optional<std::string> ScratchSpaceProblem();

}  // namespace zizuvu
