#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "host/store/Store.h"

namespace zizuvu {

// The board a personal best is on, as the API names it: "score", "clear"
// or "level-N".
std::string BestBoardName(const PersonalBest& best);

// GET /api/v1/players/ID: the player, a page of their runs from `offset`
// on, and their best on each board.
nlohmann::json PlayerJson(const PlayerRef& player, const std::vector<PlayerRun>& runs, int offset,
                          const std::vector<PersonalBest>& bests);

// GET /api/v1/players?name=: the players found, from `offset` on.
nlohmann::json PlayersFoundJson(const std::vector<PlayerRef>& players, int offset);

}  // namespace zizuvu
