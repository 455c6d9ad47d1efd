#pragma once

#include <cstdint>

namespace zizuvu {

// Keeps a sound device's queue at a steady level although the device's clock
// and ours drift apart (by hundredths of a per cent on a sound card, by
// several per cent on some drivers): the sound is resampled by a ratio close
// to one that follows the queue's level, smoothly, so that the queue neither
// runs dry nor fills up and nothing is padded or left out.
class RateControl {
 public:
  static constexpr double kLargestCorrection = 0.08;

  explicit RateControl(double targetSamples);

  // The queue held `queued` samples, `elapsed_us` after the previous call.
  void Update(double queued, std::uint64_t elapsed_us);

  // Samples to play for each sample rendered.
  double Ratio() const { return ratio_; }

 private:
  double target_;
  double level_;      // the queue's level, smoothed over the device's chunks
  double drift_ = 0;  // the part of the correction that has settled on the drift
  double ratio_ = 1;
};

}  // namespace zizuvu
