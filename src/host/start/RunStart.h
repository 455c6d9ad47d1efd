#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "host/keys/KeyScript.h"
#include "host/options/Options.h"

namespace zizuvu {

// What a run starts from besides its command line, worked out the same way
// on every host before the game starts.
struct RunStart {
  std::uint32_t seed = 0;           // --seed, else from the time of day
  std::optional<KeyScript> script;  // --keys
};

// The start-up of every run (window, headless, browser): chooses the seed and
// reads the key script. Returns 0 when the game may start, else
// exit_code::kUsage with a one-line `error` naming the script and what is
// wrong with it. Native runs go on to CheckOutputs (PrepareNativeRun).
int PrepareRun(const Options& options, RunStart& start, std::string& error);

// The seed of a run: --seed, else from the time of day. A recording names
// its seed, so a run chooses it before the start.
std::uint32_t ChooseSeed(const Options& options);

// The seed the original took from the clock: hours, minutes, seconds and
// hundredths of the time of day, one byte each.
std::uint32_t SeedFromTimeOfDay();

}  // namespace zizuvu
