#pragma once

#include <cmath>
#include <cstdint>

namespace zizuvu {

// A position becomes a pixel by rounding halves away from zero, as
// std::lround does, and the result is kept in 16 bits, as the game's integers
// are. Positions on the screen take the fast way, without a library call: the
// fraction left after truncation is exact below 2^52.
inline std::int16_t ToPixel(double position) {
  if (!(std::fabs(position) < 0x1p52)) return static_cast<std::int16_t>(std::lround(position));
  auto pixel = static_cast<long long>(position);
  const double fraction = position - static_cast<double>(pixel);
  if (fraction >= 0.5) ++pixel;
  if (fraction <= -0.5) --pixel;
  return static_cast<std::int16_t>(pixel);
}

}  // namespace zizuvu
