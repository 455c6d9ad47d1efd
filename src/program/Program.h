#pragma once

namespace zizuvu {

struct Game;

// Start-up, then the endless title / game / high-score cycle. It never
// returns: the program ends only through the machine's stops.
[[noreturn]] void RunProgram(Game& game);

}  // namespace zizuvu
