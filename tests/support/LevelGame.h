#pragma once

#include <cstdint>

#include "game/Game.h"
#include "playfield/Playfield.h"
#include "support/HeadlessHost.h"

namespace zizuvu {

// The game as its program has it when a level starts, with the game's own
// sprites, on a headless host that records no sound (a long run's record
// would grow): the graphics screen on, the slower ball's speed limit.
// `Host` is HeadlessHost or a host derived from it.
template <typename Host = HeadlessHost>
struct LevelGame {
  explicit LevelGame(bool demo, Pacing pacing = {}) : machine{host, pacing} {
    host.recordSpeaker = false;
    machine.graph.InitGraph();
    s.MaxY = static_cast<std::int16_t>(machine.graph.GetMaxY());
    s.SpeedLimit = 2.4;
    MakeSprites(game);
    s.DemoMode = demo;
  }

  // Draws level `level`, with three ships and the score a demo's level
  // starts with: (level - 1) x 36.
  void StartLevel(std::int16_t level) {
    s.Level = level;
    s.Score = static_cast<std::int16_t>((level - 1) * 36);
    s.Ships = 3;
    DrawLevel(game);
  }

  Host host;
  Machine machine;
  Game game{machine};
  GameState& s = game.state;
};

}  // namespace zizuvu
