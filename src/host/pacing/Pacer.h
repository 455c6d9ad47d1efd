#pragma once

#include <cstdint>

#include "host/options/Pace.h"

namespace zizuvu {

// Keeps the machine's virtual clock in step with the wall clock. Virtual time
// runs at the pace's share of wall time from a common start: at pace 60, a
// second of game time lasts 1/0.6 seconds. A host that arrives early sleeps; one that
// overslept runs on at once, so the oversleep is made up on the following
// steps. After a stall (the machine or the desktop held things up) it catches
// up by at most one short step and forgets the rest, rather than racing
// through the lost time. While paused, neither clock counts.
class Pacer {
 public:
  static constexpr std::uint64_t kCatchUpMicroseconds = 50'000;

  explicit Pacer(int pace = kFullPace) : pace_(pace) {}

  void Start(std::uint64_t wall_us, std::uint64_t virtual_us);

  // How long to sleep before virtual time `virtual_us` is due (0: it is).
  std::uint64_t WaitFor(std::uint64_t virtual_us, std::uint64_t wall_us);

  // The virtual time that wall time `wall_us` stands for (during a pause,
  // the time the pause began at).
  std::uint64_t VirtualAt(std::uint64_t wall_us) const;

  void Pause(std::uint64_t wall_us);
  void Resume(std::uint64_t wall_us);
  bool Paused() const { return paused_; }

 private:
  int pace_;
  // Virtual time virtualStart_ is due at wall time wallStart_; the wall time
  // moves on by a pause and by the part of a stall that is forgotten.
  std::int64_t wallStart_ = 0;
  std::int64_t virtualStart_ = 0;
  bool paused_ = false;
  std::uint64_t pausedAt_ = 0;
};

}  // namespace zizuvu
