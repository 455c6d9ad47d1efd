/*
 * Configure works out, for each target column and row, which source pixel it shows and how much of
 * the next one is mixed in. Target uses these tables to turn a changed picture rectangle into a
 * window rectangle, and Draw fills that rectangle by blending across and then down. Configure must
 * run again whenever the viewport or palette changes.
 */
#include "host/sdl/Scaler.h"

#include <algorithm>
#include <cmath>

namespace zizuvu {

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 350;

std::uint32_t Blend(std::uint32_t a, std::uint32_t b, std::uint32_t weight) {
  if (weight == 0 || a == b) return a;
  // Two channels are blended in one multiplication, each with 8 spare bits above it. The weights
  // add up to 256, so a sum is at most 255 * 256 and never carries into its neighbour.
  const std::uint32_t rb = (((a & 0x00FF00FF) * (256 - weight) + (b & 0x00FF00FF) * weight) >> 8);
  const std::uint32_t ag =
      ((((a >> 8) & 0x00FF00FF) * (256 - weight) + ((b >> 8) & 0x00FF00FF) * weight) >> 8);
  return (rb & 0x00FF00FF) | ((ag & 0x00FF00FF) << 8);
}

}  // namespace

void Scaler::Configure(Viewport viewport, const std::array<std::uint32_t, 16>& palette) {
  viewport_ = viewport;
  palette_ = palette;
  BuildAxis(kWidth, viewport.width, columns_);
  BuildAxis(kHeight, viewport.height, rows_);
}

// From 640 to 1600 the repeat is 2 and `inner` 1280. Target 1 falls at 0.7, between two copies of
// source 0, and stays pure; target 2 falls at 1.5, between sources 0 and 1, and gets weight 128.
void Scaler::BuildAxis(int sourceSize, int targetSize, std::vector<Tap>& taps) {
  taps.resize(static_cast<std::size_t>(std::max(targetSize, 0)));
  const int repeat = std::max(1, targetSize / sourceSize);
  const int inner = sourceSize * repeat;  // the size after the whole-number repeat
  for (int i = 0; i < targetSize; ++i) {
    const double centre = std::clamp((i + 0.5) * inner / targetSize - 0.5, 0.0, inner - 1.0);
    const int j0 = static_cast<int>(std::floor(centre));
    // At the far edge both ends become the same pixel and the weight 0, so Draw never reads past
    // the last row or column.
    const int j1 = std::min(j0 + 1, inner - 1);
    const int s0 = j0 / repeat;
    const int s1 = j1 / repeat;
    const auto weight = static_cast<std::uint16_t>(std::lround((centre - j0) * 256));
    taps[i] = {static_cast<std::uint16_t>(s0),
               static_cast<std::uint16_t>(s0 == s1 ? 0 : std::min<int>(weight, 256))};
  }
}

// `first` and `last` are both included, but the returned end is not. In the 1600 example source 1
// alone gives {2, 6}: targets 2 to 5 show some of it.
std::pair<int, int> Scaler::Span(const std::vector<Tap>& taps, int first, int last) {
  // Both ends of the taps are in order, so the touched targets are one run.
  const auto reaches = [](const Tap& tap) { return tap.source + (tap.weight > 0 ? 1 : 0); };
  const auto begin = std::partition_point(taps.begin(), taps.end(),
                                          [&](const Tap& tap) { return reaches(tap) < first; });
  const auto end =
      std::partition_point(begin, taps.end(), [&](const Tap& tap) { return tap.source <= last; });
  return {static_cast<int>(begin - taps.begin()), static_cast<int>(end - taps.begin())};
}

Viewport Scaler::Target(const Rect& source) const {
  const auto [x0, x1] = Span(columns_, source.x1, source.x2);
  const auto [y0, y1] = Span(rows_, source.y1, source.y2);
  if (x1 <= x0 || y1 <= y0) return {};
  return {viewport_.x + x0, viewport_.y + y0, x1 - x0, y1 - y0};
}

// `target` must lie inside the viewport, as Target's results do, because the tables are indexed
// unchecked. `pixels` is the window's origin, not the viewport's.
void Scaler::Draw(std::span<const std::uint8_t> picture, const Viewport& target,
                  std::uint32_t* pixels, int pitch) const {
  const int left = target.x - viewport_.x;
  const int top = target.y - viewport_.y;
  for (int y = top; y < top + target.height; ++y) {
    const Tap row = rows_[y];
    const std::uint8_t* upper = &picture[row.source * kWidth];
    const std::uint8_t* lower = row.weight ? upper + kWidth : upper;
    std::uint32_t* out = pixels + (viewport_.y + y) * pitch + viewport_.x;
    for (int x = left; x < left + target.width; ++x) {
      const Tap column = columns_[x];
      const int s = column.source;
      const int t = column.weight ? s + 1 : s;
      const std::uint32_t above =
          Blend(palette_[upper[s] & 15], palette_[upper[t] & 15], column.weight);
      const std::uint32_t below =
          row.weight ? Blend(palette_[lower[s] & 15], palette_[lower[t] & 15], column.weight)
                     : above;
      out[x] = Blend(above, below, row.weight);
    }
  }
}

}  // namespace zizuvu
