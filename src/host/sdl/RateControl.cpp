#include "host/sdl/RateControl.h"

#include <algorithm>
#include <cmath>

namespace zizuvu {

namespace {

// The device takes the queue in chunks, so its level is a saw tooth: follow
// its average over a few chunks. The correction is proportional to how far
// the level is off, plus a part that settles on the clocks' drift, tuned so
// that a device 5 % off is caught within about a quarter of a second.
constexpr double kSmoothingSeconds = 0.05;
constexpr double kProportional = 0.15;
constexpr double kIntegral = 0.5;  // per second

}  // namespace

RateControl::RateControl(double targetSamples) : target_(targetSamples), level_(targetSamples) {}

void RateControl::Update(double queued, std::uint64_t elapsed_us) {
  const double seconds = static_cast<double>(elapsed_us) / 1e6;
  level_ += (1 - std::exp(-seconds / kSmoothingSeconds)) * (queued - level_);
  const double error = (target_ - level_) / target_;
  drift_ =
      std::clamp(drift_ + kIntegral * error * seconds, -kLargestCorrection, kLargestCorrection);
  ratio_ = 1 + std::clamp(kProportional * error + drift_, -kLargestCorrection, kLargestCorrection);
}

}  // namespace zizuvu
