#pragma once

#include "platform/ExitCodes.h"

// Every code the program ends with, in one place: the machine's own, and the
// hosts' below.
namespace zizuvu::exit_code {

inline constexpr int kNoWindow = 1;       // no display, or a build without a window
inline constexpr int kUsage = 64;         // bad option, value, key script or input file
inline constexpr int kSoftware = 70;      // a replay could not confine itself
inline constexpr int kOutputFailed = 74;  // an output file cannot be made or written
inline constexpr int kGaveUp = 124;       // a headless run gave up waiting
inline constexpr int kMismatch = 1;       // --verify: a recording did not replay the same
inline constexpr int kRefused = 1;        // --submit: the hall of fame refused a recording
inline constexpr int kNoInput = 66;       // --submit: a recording could not be read
inline constexpr int kUnavailable = 69;   // --submit: no hall of fame; the server: no replay
inline constexpr int kCannotServe = 1;    // the server cannot listen or open its database

}  // namespace zizuvu::exit_code
