#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/GameState.h"
#include "platform/Moment.h"

namespace zizuvu {

// The ball's speed the intro's question set for every game of the run:
// normal, or fast for a player who pressed S.
enum class GameSpeed { Normal, Fast };

// "normal" or "fast".
std::string_view SpeedName(GameSpeed speed);
// The speed so named; none for another name.
std::optional<GameSpeed> SpeedNamed(std::string_view name);
// The speed the game's state holds since the intro.
GameSpeed SpeedOf(const GameState& state);

// A level the game cleared: from its first serve to its last brick, in
// virtual time.
struct LevelClear {
  int level = 0;
  std::uint64_t serveUs = 0;
  std::uint64_t brickUs = 0;
};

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
  GameSpeed speed = GameSpeed::Normal;
  std::vector<LevelClear> clears = {};  // in the order played, from level 1 on

  // From the game's start to the last brick of the last level; none for a
  // game that did not clear it.
  std::optional<std::uint64_t> FullClearUs() const;
};

// The last level; a game that clears it has gone past it.
inline constexpr int kLastLevel = 17;
// The score a game that clears the last level ends with.
inline constexpr int kFullClearScore = 20000;

// Follows a run's moments and keeps each game played from the title that
// ended: its play ends at the last ball lost or level cleared, and the game
// with it once the program asks for a name or shows the title again. The
// name is the one the table holds when it is saved.
class EndedGames {
 public:
  void OnMoment(Moment moment, const GameState& state, std::uint64_t t_us);
  const std::vector<EndedGame>& Games() const { return games_; }
  // A game has begun and not yet ended.
  bool Playing() const { return playing_.has_value(); }
  std::vector<EndedGame> Take() { return std::move(games_); }

 private:
  std::optional<EndedGame> playing_;
  std::uint64_t playEndUs_ = 0;
  bool levelServed_ = false;  // the level drawn last has had its first serve
  std::uint64_t serveUs_ = 0;
  std::uint64_t brickUs_ = 0;
  bool naming_ = false;  // the last game ended asks for a name
  std::vector<EndedGame> games_;
};

}  // namespace zizuvu
