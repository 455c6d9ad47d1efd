#pragma once

// Every code the program ends with, in one place. The machine's own codes are
// those of the original; the run-time errors end with their error number.
namespace zizuvu::exit_code {

inline constexpr int kSuccess = 0;
inline constexpr int kGraphicsError = 1;  // "BGI Error: ..."
inline constexpr int kBreak = 255;        // Ctrl+Break ("^C")

// The hosts' own.
inline constexpr int kNoWindow = 1;       // no display, or a build without a window
inline constexpr int kUsage = 64;         // bad option, value, key script or input file
inline constexpr int kOutputFailed = 74;  // an output file cannot be made or written
inline constexpr int kGaveUp = 124;       // a headless run gave up waiting
inline constexpr int kMismatch = 1;       // --verify: a recording did not replay the same

}  // namespace zizuvu::exit_code
