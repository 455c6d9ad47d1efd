#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "host/store/Speed.h"

namespace zizuvu {

// A record on one board: a game that, when its run was verified, beat every
// game before it there (a higher score, or a faster time on a board of
// times). It stands until the next record comes.
struct Record {
  std::optional<int> timed = std::nullopt;  // the board of times; none for the scores'
  Speed speed = Speed::Normal;
  int pace = 100;
  std::int64_t run = 0;
  std::string name = {};      // the game's own name, empty when it asked for none
  std::int64_t playerId = 0;  // the run's player, 0 for none
  std::string player = {};    // that player's name
  int score = 0;
  int level = 0;
  std::uint64_t timeUs = 0;  // on a board of times
  std::int64_t since = 0;    // Unix seconds: when its run was received
  std::optional<std::int64_t> until = std::nullopt;  // when the next record came; none while it stands
  std::string version = {};                          // that verified the run
};

}  // namespace zizuvu
