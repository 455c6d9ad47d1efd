#pragma once

#include <limits>

#include "game/Game.h"
#include "playfield/Playfield.h"
#include "support/HeadlessHost.h"

namespace zizuvu {

// Level 1 of a demo, headless, with frames unpaced. `Host` is HeadlessHost
// or a host derived from it.
template <typename Host = HeadlessHost>
struct DemoBench {
  DemoBench() {
    host.recordSpeaker = false;
    host.timeLimitMicroseconds = std::numeric_limits<std::uint64_t>::max();
    machine.graph.InitGraph();
    game.state.MaxY = static_cast<std::int16_t>(machine.graph.GetMaxY());
    game.state.SpeedLimit = 2.4;
    MakeSprites(game);
    game.state.DemoMode = true;
  }
  void StartLevel() {
    game.state.Level = 1;
    game.state.Score = 0;
    game.state.Ships = 3;
    DrawLevel(game);
  }

  Host host;
  Machine machine{host, Pacing{.framesPerSecond = std::numeric_limits<int>::max()}};
  Game game{machine};
};

}  // namespace zizuvu
