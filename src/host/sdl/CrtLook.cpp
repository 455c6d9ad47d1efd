/*
 * Lays scanlines and glow over an area of 32-bit pixels in place, one row at a time. Each row is
 * copied first, and Lay computes every new pixel from that copy.
 */
#include "host/sdl/CrtLook.h"

#include <algorithm>

namespace zizuvu {

namespace {

// One channel of each pixel, at `shift`.
int Channel(std::uint32_t pixel, int shift) {
  return static_cast<int>((pixel >> shift) & 0xFF);
}

// `self` lit by its neighbours `left` and `right` and, on a scanline, darkened.
std::uint32_t Lay(std::uint32_t self, std::uint32_t left, std::uint32_t right, int level,
                  std::uint32_t alphaMask) {
  std::uint32_t out = self & alphaMask;
  for (int shift = 0; shift < 32; shift += 8) {
    if (((0xFFu << shift) & alphaMask) != 0) continue;
    const int own = Channel(self, shift);
    const int beside = (Channel(left, shift) + Channel(right, shift)) / 2;
    // Only a brighter neighbourhood adds light. With own 100 and beside 200, lit is 100 + 100 * 64
    // / 256 = 125, and a scanline row then gives 125 * 168 / 256 = 82.
    const int lit = own + std::max(beside - own, 0) * CrtLook::kGlowShare / 256;
    out |= static_cast<std::uint32_t>(lit * level / 256) << shift;
  }
  return out;
}

}  // namespace

void CrtLook::Apply(std::uint32_t* pixels, int pitch, const Viewport& area,
                    std::uint32_t alphaMask) {
  if (area.width <= 0 || area.height <= 0) return;
  row_.resize(static_cast<std::size_t>(area.width));
  for (int y = area.y; y < area.y + area.height; ++y) {
    std::uint32_t* line = pixels + static_cast<std::ptrdiff_t>(y) * pitch + area.x;
    // Without the copy, a pixel's left neighbour would already be lit and darkened when read.
    std::copy(line, line + area.width, row_.begin());
    // Counted from the top of the window, not of the area, so separately redrawn areas keep the
    // same scanlines.
    const int level = y % 2 == 1 ? kScanlineLevel : 256;
    for (int x = 0; x < area.width; ++x) {
      const std::uint32_t left = row_[static_cast<std::size_t>(std::max(x - kGlowReach, 0))];
      const std::uint32_t right =
          row_[static_cast<std::size_t>(std::min(x + kGlowReach, area.width - 1))];
      line[x] = Lay(row_[static_cast<std::size_t>(x)], left, right, level, alphaMask);
    }
  }
}

}  // namespace zizuvu
