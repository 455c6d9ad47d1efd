#pragma once

#include <cstdint>

namespace zizuvu {

// The machine's virtual time in microseconds. It moves only when the game
// spends time: a service call's fixed cost, a Delay, or a pacing point.
class Clock {
 public:
  std::uint64_t Now() const { return now_; }
  void Spend(std::uint64_t microseconds) { now_ += microseconds; }
  void AdvanceTo(std::uint64_t t) {
    if (t > now_) now_ = t;
  }

 private:
  std::uint64_t now_ = 0;
};

}  // namespace zizuvu
