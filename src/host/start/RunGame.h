#pragma once

#include <cstdint>
#include <functional>

#include "host/options/Options.h"

namespace zizuvu {

class Host;
struct Game;

// Runs the whole program on `host`: builds the machine and the game (seeded
// with `seed`, which PrepareRun chose), lets the host look at the game
// through `onStart`, runs it until it stops, and gives the host a last look
// through `onEnd` while the machine still stands. Returns the program's exit
// code.
int RunGame(Host& host, const Options& options, std::uint32_t seed,
            const std::function<void(Game&)>& onStart = {},
            const std::function<void(Game&, int exitCode)>& onEnd = {});

}  // namespace zizuvu
