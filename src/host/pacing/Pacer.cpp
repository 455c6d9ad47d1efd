#include "host/pacing/Pacer.h"

namespace zizuvu {

void Pacer::Start(std::uint64_t wall_us, std::uint64_t virtual_us) {
  wallStart_ = static_cast<std::int64_t>(wall_us);
  virtualStart_ = static_cast<std::int64_t>(virtual_us);
  paused_ = false;
}

std::uint64_t Pacer::WaitFor(std::uint64_t virtual_us, std::uint64_t wall_us) {
  const std::int64_t due =
      wallStart_ + WallSpan(static_cast<std::int64_t>(virtual_us) - virtualStart_, pace_);
  const std::int64_t wall = static_cast<std::int64_t>(wall_us);
  if (wall < due) return static_cast<std::uint64_t>(due - wall);
  const std::int64_t late = wall - due;
  if (late > static_cast<std::int64_t>(kCatchUpMicroseconds)) {
    wallStart_ += late - static_cast<std::int64_t>(kCatchUpMicroseconds);
  }
  return 0;
}

std::uint64_t Pacer::VirtualAt(std::uint64_t wall_us) const {
  const std::int64_t wall = static_cast<std::int64_t>(paused_ ? pausedAt_ : wall_us);
  const std::int64_t v = virtualStart_ + VirtualSpan(wall - wallStart_, pace_);
  return v < 0 ? 0 : static_cast<std::uint64_t>(v);
}

void Pacer::Pause(std::uint64_t wall_us) {
  if (paused_) return;
  paused_ = true;
  pausedAt_ = wall_us;
}

void Pacer::Resume(std::uint64_t wall_us) {
  if (!paused_) return;
  paused_ = false;
  wallStart_ += static_cast<std::int64_t>(wall_us) - static_cast<std::int64_t>(pausedAt_);
}

}  // namespace zizuvu
