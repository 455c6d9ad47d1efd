#pragma once

#include <limits>

#include "support/LevelGame.h"

namespace zizuvu {

// Level 1 of a demo, headless, with frames unpaced. `Host` is HeadlessHost
// or a host derived from it.
template <typename Host = HeadlessHost>
struct DemoBench : LevelGame<Host> {
  DemoBench() : LevelGame<Host>(true, Pacing{.framesPerSecond = std::numeric_limits<int>::max()}) {
    this->host.timeLimitMicroseconds = std::numeric_limits<std::uint64_t>::max();
  }
  void StartLevel() { LevelGame<Host>::StartLevel(1); }
};

}  // namespace zizuvu
