#include "host/keys/Typematic.h"

namespace zizuvu {

void Typematic::Hold(Key key, int physical, std::uint64_t t_us) {
  held_ = true;
  key_ = key;
  physical_ = physical;
  next_ = t_us + kDelayMicroseconds;
}

void Typematic::Release(int physical) {
  if (held_ && physical == physical_) held_ = false;
}

std::optional<Key> Typematic::Due(std::uint64_t t_us) {
  if (!held_ || t_us < next_) return std::nullopt;
  // After a stall, one repeat rather than a burst of them.
  if (t_us - next_ > 4 * kPeriodMicroseconds) next_ = t_us;
  next_ += kPeriodMicroseconds;
  return key_;
}

std::optional<std::uint64_t> Typematic::NextTime() const {
  if (!held_) return std::nullopt;
  return next_;
}

}  // namespace zizuvu
