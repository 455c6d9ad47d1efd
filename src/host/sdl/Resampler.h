#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace zizuvu {

// Resamples a stream of 16-bit samples by a ratio that may change from one
// block to the next (cubic interpolation between the input samples). At a
// ratio of exactly one it passes the samples through unchanged, one sample
// late.
class Resampler {
 public:
  Resampler();

  // Takes `in` and appends to `out` the samples it makes of them at `ratio`
  // output samples per input sample. Allocates nothing once `out` has room.
  void Process(std::span<const std::int16_t> in, double ratio, std::vector<std::int16_t>& out);

 private:
  std::vector<float> input_;  // the samples not yet passed, from the one before `position_`
  double position_ = 1;       // the next output's place in input_
};

}  // namespace zizuvu
