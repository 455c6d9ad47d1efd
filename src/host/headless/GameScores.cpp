#include "host/headless/GameScores.h"

#include <algorithm>

namespace zizuvu {

namespace {

// Past this many games a verdict tells the best and the count, not each.
constexpr std::size_t kScoresListed = 10;

}  // namespace

std::vector<int> ScoresOf(const EndedGames& games, const GameState& end) {
  std::vector<int> scores;
  for (const EndedGame& game : games.Games())
    scores.push_back(game.score);
  if (games.Playing()) scores.push_back(end.Score);
  return scores;
}

std::string ScoresText(const std::vector<int>& scores) {
  if (scores.empty()) return "no game";
  if (scores.size() == 1) return "score " + std::to_string(scores[0]);
  if (scores.size() > kScoresListed) {
    return std::to_string(scores.size()) + " games, best score " +
           std::to_string(*std::max_element(scores.begin(), scores.end()));
  }
  std::string text = "scores";
  for (const int score : scores)
    text += " " + std::to_string(score);
  return text;
}

}  // namespace zizuvu
