#pragma once

#include <string_view>

namespace zizuvu {

// Writes `text` whole to standard output, going on after partial writes and
// interruptions. When it cannot (a full disk, a closed pipe), it says why on
// standard error and returns false: what the user asked to see is lost, and
// the program ends with exit_code::kOutputFailed.
bool WriteStandardOutput(std::string_view text);

}  // namespace zizuvu
