#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zizuvu {

struct GameState;

// Where a state is taken: its virtual time, play frames since the start, and
// whether the screen is in text mode.
struct StateStamp {
  std::uint64_t t_us = 0;
  std::uint64_t frames = 0;
  bool textMode = true;
};

// Writes the game state as one JSON object on one line (no line end):
// {"t_us":..,["moment":"..",]"frames":..,"mode":"text"|"graphics","Level":.., ...}
// Reals carry 17 significant digits so that they read back exactly; the
// high-score names are the byte codes of their characters. `moment` is left
// out when empty, and so is the high-score table without `withHighScores`.
// A moment name is cut at 64 characters; the game's are single words.
class StateLine {
 public:
  // The line, valid until the next Write.
  std::string_view Write(const GameState& state, const StateStamp& stamp,
                         std::string_view moment = {}, bool withHighScores = true);

 private:
  static constexpr std::size_t kLongestMoment = 64;
  // The fields and the table take under 2,000 bytes.
  std::array<char, 4096> buffer_;
};

// The same, appended to a string.
void AppendStateJson(std::string& out, const GameState& state, const StateStamp& stamp,
                     std::string_view moment = {}, bool withHighScores = true);

}  // namespace zizuvu
