#pragma once

#include <string>
#include <string_view>

#include "host/shared/Options.h"

namespace zizuvu {

struct Verdict {
  enum class Kind { Ok, Mismatch, NotARecording };
  Kind kind = Kind::NotARecording;
  std::string text;  // "ok score 120 time 61.500000 s", "mismatch score: ..."
};

// Replays one recording's text headless in the current directory, which must
// be a scratch directory: HIGH.DAT is written there from the recording, and
// the game may save it. Screenshots and states the recording asks for are
// left out. options.maxSeconds, when given, bounds the replay.
Verdict VerifyRecording(std::string_view text, const Options& options);

// zizuvu --verify FILE...: each file replayed in a child process in its own
// scratch directory, options.jobs at a time; one line per file in the order
// given. Exit code 64 when a file is not a recording, else 1 when one does
// not match, else 0.
int Verify(const Options& options);

}  // namespace zizuvu
