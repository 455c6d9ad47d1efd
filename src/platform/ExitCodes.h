#pragma once

// The codes the machine ends the program with: those of the original. The
// run-time errors end with their error number.
namespace zizuvu::exit_code {

inline constexpr int kSuccess = 0;
inline constexpr int kGraphicsError = 1;  // "BGI Error: ..."
inline constexpr int kBreak = 255;        // Ctrl+Break ("^C")

}  // namespace zizuvu::exit_code
