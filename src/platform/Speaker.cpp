/*
 * Turns frequencies into timer divisors and tells the host of real changes only, before the call's
 * own time is spent.
 */
#include "platform/Speaker.h"

#include "platform/CostTable.h"
#include "platform/Machine.h"

namespace zizuvu {

void Speaker::Sound(int frequency) {
  const std::uint16_t hz = static_cast<std::uint16_t>(frequency);
  // 1193181 / 18 is 66287, above the 16-bit limit of 65535; 19 Hz gives 62799, which fits.
  if (hz > 18) Change(true, kTimerHz / hz);
  machine_.clock.Spend(cost::kSound);
}

void Speaker::NoSound() {
  Change(false, divisor_);
  machine_.clock.Spend(cost::kNoSound);
}

void Speaker::Change(bool on, std::uint32_t divisor) {
  if (on == on_ && (!on || divisor == divisor_)) return;
  on_ = on;
  divisor_ = divisor;
  machine_.host.OnSpeaker(machine_.clock.Now(), on ? divisor : 0);
}

}  // namespace zizuvu
