#pragma once

#include <cstdint>
#include <functional>

#include "host/shared/Options.h"

namespace zizuvu {

class Host;
struct Game;

// Runs the whole program on `host`: builds the machine and the game (seeded
// with options.seed, or from the time of day as the original did), lets the
// host look at the game through `onStart`, runs it until it stops, and gives
// the host a last look through `onEnd` while the machine still stands.
// Returns the program's exit code.
int RunGame(Host& host, const Options& options, const std::function<void(Game&)>& onStart = {},
            const std::function<void(Game&, int exitCode)>& onEnd = {});

// The seed the original took from the clock: hours, minutes, seconds and
// hundredths of the time of day, one byte each.
std::uint32_t SeedFromTimeOfDay();

}  // namespace zizuvu
