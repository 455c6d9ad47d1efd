#pragma once

#include <string>
#include <vector>

#include "game/GameState.h"
#include "host/recording/EndedGames.h"

namespace zizuvu {

// The score each game played from the title ended with, and last, for the
// game under way when the run ended, its score at that `end`.
std::vector<int> ScoresOf(const EndedGames& games, const GameState& end);

// The scores as a verdict says them: "no game", "score 72", "scores 72 150",
// or for a long session "23 games, best score 300".
std::string ScoresText(const std::vector<int>& scores);

}  // namespace zizuvu
