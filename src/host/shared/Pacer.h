#pragma once

#include <cstdint>

namespace zizuvu {

// Keeps the machine's virtual clock in step with the wall clock. Virtual time
// v is due at wall time v + offset. A host that arrives early sleeps; one that
// overslept runs on at once, so the oversleep is made up on the following
// steps. After a stall (the machine or the desktop held things up) it catches
// up by at most one short step and forgets the rest, rather than racing
// through the lost time. While paused, neither clock counts.
class Pacer {
 public:
  static constexpr std::uint64_t kCatchUpMicroseconds = 50'000;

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
  std::int64_t offset_ = 0;  // wall minus virtual
  bool paused_ = false;
  std::uint64_t pausedAt_ = 0;
};

}  // namespace zizuvu
