#pragma once

#include <cstdint>
#include <cstdio>

namespace zizuvu {

// For measuring the window (bench/window-measure.sh): when the file named by
// ZIZUVU_TIMING_LOG is set, one line for each key event taken from the
// desktop ("key WALL_US"), each picture handed to the display ("present
// WALL_US FRAMES") and each feeding of the sound ("audio WALL_US QUEUED_US").
// Wall times are CLOCK_MONOTONIC microseconds. Without the variable it does
// nothing.
class TimingLog {
 public:
  TimingLog();
  ~TimingLog();
  TimingLog(const TimingLog&) = delete;
  TimingLog& operator=(const TimingLog&) = delete;

  void Key(std::uint64_t wall_us);
  void Present(std::uint64_t wall_us, std::uint64_t frames);
  void Audio(std::uint64_t wall_us, std::uint64_t queued_us);

 private:
  std::FILE* file_ = nullptr;
};

}  // namespace zizuvu
