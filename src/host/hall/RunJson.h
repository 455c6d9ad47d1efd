#pragma once

#include <nlohmann/json.hpp>

#include "host/store/Store.h"

namespace zizuvu {

// A run's games as the API lists them: score, level, name (or null),
// seconds, speed and rank (or null).
nlohmann::json GamesJson(const std::vector<StoredGame>& games);

// A player as a run names them: {"id", "name", "url"}.
nlohmann::json PlayerRefJson(const PlayerRef& player);
// The player's page: /players/ID.
std::string PlayerPath(std::int64_t id);

// GET /api/v1/runs/ID, with its player when it has one.
nlohmann::json RunJson(const StoredRun& run);

// What a submission answers: the run, the score, speed and rank on the board
// of its pace and speed of the game it ranks (else of its best game, with
// rank null; null for all three without a game), where it is shown, and
// its player when it has one.
nlohmann::json SubmittedJson(const StoredRun& run);

}  // namespace zizuvu
