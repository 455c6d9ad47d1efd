#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "host/sdl/Viewport.h"
#include "platform/DirtyRegion.h"

namespace zizuvu {

// Scales the 640 x 350 picture of colour indices into a 32-bit pixel buffer,
// one changed rectangle at a time. Each axis is first repeated a whole number
// of times (nearest neighbour) and then smoothed down to the viewport, so
// pixels stay sharp and only the seams between them are blended.
class Scaler {
 public:
  // `palette`: the 16 colours as the buffer holds them (any order of four
  // 8-bit channels: channels are blended one byte at a time).
  void Configure(Viewport viewport, const std::array<std::uint32_t, 16>& palette);

  // The window rectangle that the picture rectangle `source` touches, or an
  // empty one (width 0) when it touches none.
  Viewport Target(const Rect& source) const;

  // Draws that window rectangle from `picture` into `pixels` (`pitch` in
  // 32-bit pixels).
  void Draw(std::span<const std::uint8_t> picture, const Viewport& target, std::uint32_t* pixels,
            int pitch) const;

 private:
  struct Tap {
    std::uint16_t source;  // first source pixel
    std::uint16_t weight;  // 0..256: how much of the next source pixel
  };
  static void BuildAxis(int sourceSize, int targetSize, std::vector<Tap>& taps);
  static std::pair<int, int> Span(const std::vector<Tap>& taps, int first, int last);

  Viewport viewport_;
  std::array<std::uint32_t, 16> palette_{};
  std::vector<Tap> columns_, rows_;
};

}  // namespace zizuvu
