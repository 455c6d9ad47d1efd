#pragma once

#include <cstdint>
#include <optional>

#include "platform/Keyboard.h"

namespace zizuvu {

// Our own key repeat while a key is held, as the PC's keyboard did it: the
// first repeat after half a second, then about 30 a second. The desktop's own
// repeats are ignored, so the rhythm is the same everywhere.
class Typematic {
 public:
  static constexpr std::uint64_t kDelayMicroseconds = 500'000;
  static constexpr std::uint64_t kPeriodMicroseconds = 33'333;

  // `physical` names the physical key, so that its release ends the repeat.
  void Hold(Key key, int physical, std::uint64_t t_us);
  void Release(int physical);
  void Clear() { held_ = false; }
  bool Holds(int physical) const { return held_ && physical_ == physical; }

  // The next repeat due at or before t_us, if one is; call until none is.
  std::optional<Key> Due(std::uint64_t t_us);
  std::optional<std::uint64_t> NextTime() const;

 private:
  bool held_ = false;
  Key key_;
  int physical_ = 0;
  std::uint64_t next_ = 0;
};

}  // namespace zizuvu
