#pragma once

#include <cstdint>
#include <vector>

#include "host/sdl/Viewport.h"

namespace zizuvu {

// The CRT look, laid over the sharp picture where it was just drawn into the
// window's pixels: every other row of the window darkened, as a monitor's
// scanlines, and a slight glow, each pixel lit a little by brighter ones
// beside it on its row, so edges bleed softly as on a tube. Cheap enough for
// every changed rectangle: a few operations a pixel, one row copied at a time.
class CrtLook {
 public:
  // How bright a scanline row stays, in 256ths.
  static constexpr int kScanlineLevel = 168;
  // How much of a brighter neighbour's light spreads into a pixel, in 256ths.
  static constexpr int kGlowShare = 64;
  // How far the glow reaches, in window pixels.
  static constexpr int kGlowReach = 2;

  // Lays the look over `area` of `pixels` (`pitch` in 32-bit pixels); the
  // four channels of a pixel may be in any order, and the bits of
  // `alphaMask` are kept as they are.
  void Apply(std::uint32_t* pixels, int pitch, const Viewport& area, std::uint32_t alphaMask);

 private:
  std::vector<std::uint32_t> row_;
};

}  // namespace zizuvu
