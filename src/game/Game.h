#pragma once

#include <cstdint>
#include <random>

#include "game/GameState.h"
#include "platform/Machine.h"

namespace zizuvu {

// What every game procedure works on: the machine's services and the state.
struct Game {
  explicit Game(Machine& pc, std::uint32_t seed = 0)
      : machine(pc), graph(pc.graph), console(pc.console), random(seed) {}

  Machine& machine;
  Graphics& graph;
  Console& console;
  GameState state;
  std::mt19937 random;  // the demo's levels; seeded at start-up
};

}  // namespace zizuvu
