#pragma once

#include <cstdint>
#include <random>

#include "game/GameState.h"
#include "platform/Machine.h"

namespace zizuvu {

// What every game procedure works on: the machine's services and the state.
struct Game {
  explicit Game(Machine& machine, std::uint32_t seed = 0)
      : machine(machine), graph(machine.graph), console(machine.console), random(seed) {}

  Machine& machine;
  Graphics& graph;
  Console& console;
  GameState state;
  std::mt19937 random;  // the demo's levels; seeded at start-up
};

}  // namespace zizuvu
