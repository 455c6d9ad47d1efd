#pragma once

#include <string>
#include <vector>

#include "host/store/Store.h"

namespace zizuvu {

// A game's times on the boards of times as its row keeps them, "board:us"
// separated by commas, so that a game can be placed again later, when a run
// that placed it before leaves the boards.
std::string GameTimesText(const std::vector<BoardTime>& times);

// The times of that text; a part that does not read as one is left out.
std::vector<BoardTime> ParseGameTimes(const std::string& text);

}  // namespace zizuvu
