#include "host/sdl/Resampler.h"

#include <algorithm>
#include <cmath>

namespace zizuvu {

Resampler::Resampler() {
  input_.reserve(8192);
  input_.assign(2, 0.0f);  // two samples of silence ahead of the first
}

void Resampler::Process(std::span<const std::int16_t> in, double ratio,
                        std::vector<std::int16_t>& out) {
  input_.insert(input_.end(), in.begin(), in.end());
  const double step = 1 / ratio;
  // Each output lies between input_[i] and input_[i + 1], with i - 1 and
  // i + 2 around them.
  while (position_ + 2 < static_cast<double>(input_.size())) {
    const auto i = static_cast<std::size_t>(position_);
    const float t = static_cast<float>(position_ - static_cast<double>(i));
    const float p0 = input_[i - 1], p1 = input_[i], p2 = input_[i + 1], p3 = input_[i + 2];
    const float value =
        p1 +
        0.5f * t * (p2 - p0 + t * (2 * p0 - 5 * p1 + 4 * p2 - p3 + t * (3 * (p1 - p2) + p3 - p0)));
    out.push_back(static_cast<std::int16_t>(std::clamp(std::lround(value), -32768l, 32767l)));
    position_ += step;
  }
  // Keep the sample before the next output's and everything after it.
  const auto keep = static_cast<std::size_t>(position_) - 1;
  input_.erase(input_.begin(), input_.begin() + static_cast<std::ptrdiff_t>(keep));
  position_ -= static_cast<double>(keep);
}

}  // namespace zizuvu
