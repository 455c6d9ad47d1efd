#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace zizuvu {

// A practice pace: game time runs at a share of real time, in percent. The
// game's virtual clock is untouched, so a run at any pace replays the same.
inline constexpr int kSlowestPace = 50;
inline constexpr int kFullPace = 100;

// A whole number kSlowestPace..kFullPace, as --pace, the settings file and
// the page take it.
std::optional<int> ParsePace(std::string_view text);

// How long `virtual_us` of game time lasts in real time at `pace`, rounded
// up, so that the game time is due by then.
std::int64_t WallSpan(std::int64_t virtual_us, int pace);
// How much game time `wall_us` of real time stands for at `pace`, rounded down.
std::int64_t VirtualSpan(std::int64_t wall_us, int pace);

}  // namespace zizuvu
