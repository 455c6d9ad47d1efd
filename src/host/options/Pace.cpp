#include "host/options/Pace.h"

#include "base/ParseNumber.h"

namespace zizuvu {

std::optional<int> ParsePace(std::string_view text) {
  return ParseWholeNumber(text, kSlowestPace, kFullPace);
}

std::int64_t WallSpan(std::int64_t virtual_us, int pace) {
  const std::int64_t scaled = virtual_us * kFullPace;
  // Rounded towards plus infinity, for spans before the start too.
  return scaled >= 0 ? (scaled + pace - 1) / pace : -(-scaled / pace);
}

std::int64_t VirtualSpan(std::int64_t wall_us, int pace) {
  const std::int64_t scaled = wall_us * pace;
  return scaled >= 0 ? scaled / kFullPace : -((-scaled + kFullPace - 1) / kFullPace);
}

}  // namespace zizuvu
