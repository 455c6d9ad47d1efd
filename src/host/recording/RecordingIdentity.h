#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "host/recording/EndedGames.h"

namespace zizuvu {

// What a run's identity and each of its games' is taken over, from a
// recording a replay made of its own keys: its lines with the keys of
// consecutive key lines on one (keys typed at the same time go into the
// keyboard the same, however they were split) and without the format line,
// so that a run keeps the identity it had before recordings named their
// format. A game's part of it ends at the first "at" line past the game's end,
// so the same game in a longer recording of the same session is the same game.
struct IdentityText {
  struct GameEnd {
    std::size_t game;    // its index in the games given
    std::size_t offset;  // where its part of the text ends
  };
  std::string text;
  std::vector<GameEnd> gameEnds;  // in the order the games ended, so never going back
};

IdentityText IdentityTextOf(std::string_view recording, const std::vector<EndedGame>& games);

}  // namespace zizuvu
