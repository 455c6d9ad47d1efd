#include "host/pacing/AutomationClock.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "host/keys/ScriptPlayer.h"
#include "host/options/ExitCodes.h"
#include "platform/Machine.h"
#include "platform/ProgramExit.h"

namespace zizuvu {

namespace {

// Virtual time in seconds to the millisecond, without trailing zeros: "8.25".
std::string Seconds(std::uint64_t t_us) {
  std::string text = std::to_string(t_us / 1'000'000);
  const std::uint64_t milliseconds = t_us % 1'000'000 / 1000;
  if (milliseconds != 0) {
    std::string fraction = std::to_string(1000 + milliseconds).substr(1);
    while (fraction.back() == '0')
      fraction.pop_back();
    text += "." + fraction;
  }
  return text;
}

}  // namespace

AutomationClock::AutomationClock(double maxSeconds, ScriptPlayer* player)
    : maxSeconds_(maxSeconds),
      limit_us_(static_cast<std::uint64_t>(std::llround(maxSeconds * 1e6))),
      player_(player) {}

void AutomationClock::Tick(Machine& machine) {
  if (player_) player_->OnTime(machine);
}

void AutomationClock::CheckLimit(const Machine& machine) const {
  if (machine.clock.Now() > limit_us_) GiveUp(machine, false);
}

void AutomationClock::SkipToScript(Machine& machine) const {
  // Only the script types keys: while it waits for a moment, or has nothing
  // left to do, the program's wait for a key can never end.
  const auto wake = player_ ? player_->WakeTime() : std::nullopt;
  if (!wake) GiveUp(machine, true);
  machine.clock.AdvanceTo(std::min(*wake, limit_us_ + 1));
}

void AutomationClock::GiveUp(const Machine& machine, bool keyNeverComes) const {
  // A wait for a key that nothing will type ends the run where it stands,
  // before the limit: say when that was, and why.
  char limit[32];
  std::snprintf(limit, sizeof limit, "%g", maxSeconds_);
  const std::string message =
      "zizuvu: gave up after " + (keyNeverComes ? Seconds(machine.clock.Now()) : limit) +
      " s of virtual time waiting for " +
      (player_ ? player_->Waiting() : std::string("the program to end")) +
      (keyNeverComes ? ": the program waits for a key and none will come" : "") + "\n";
  std::fputs(message.c_str(), stderr);
  throw ProgramExit{exit_code::kGaveUp};
}

}  // namespace zizuvu
