#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/headless/Verify.h"

namespace zizuvu {

// A game played from the title (not a demo) that ended within a recording:
// every ship lost, or the last level cleared.
struct EndedGame {
  int score = 0;
  int level = 0;
  // The name typed at the name entry, in the game's code page; none when
  // the score did not reach the table.
  std::optional<std::string> name;
  std::uint64_t startUs = 0;  // virtual time the game began
  std::uint64_t endUs = 0;    // virtual time it ended
};

struct ReplayReport {
  Verdict verdict;
  std::string field;  // the first that did not match ("score", "version", ...), for a mismatch
  std::vector<EndedGame> games;
};

// Replays the recording's text in this process, as --verify does, and tells
// every game that ended in the replay, read from the game itself.
ReplayReport ReplayGames(std::string_view text, const ReplayBudget& budget = {});

}  // namespace zizuvu
