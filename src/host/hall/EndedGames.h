#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "game/GameState.h"
#include "host/hall/ReplayReport.h"
#include "platform/Moment.h"

namespace zizuvu {

// Follows a run's moments and keeps each game played from the title that
// ended: its play ends at the last ball lost or level cleared, and the game
// with it once the program asks for a name or shows the title again. The
// name is the one the table holds when it is saved.
class EndedGames {
 public:
  void OnMoment(Moment moment, const GameState& state, std::uint64_t t_us);
  std::vector<EndedGame> Take() { return std::move(games_); }

 private:
  std::optional<EndedGame> playing_;
  std::uint64_t playEndUs_ = 0;
  bool naming_ = false;  // the last game ended asks for a name
  std::vector<EndedGame> games_;
};

}  // namespace zizuvu
