#pragma once

#include <cstdint>

#include "host/recording/RecordingChecks.h"

namespace zizuvu {

struct Game;
struct GameState;

// A checksum of what a run ends with: the high-score table, the score, the
// level and the ships; a recording's "# digest" line. FNV-1a, 64 bits: a fixed
// function, the same on every build.
std::uint64_t StateChecksum(const GameState& state);

// The check lines a run's end writes: its score, virtual time and state
// checksum.
RecordingEnd EndChecksOf(const Game& game);

}  // namespace zizuvu
