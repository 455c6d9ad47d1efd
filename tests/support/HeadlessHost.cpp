#include "support/HeadlessHost.h"

#include "host/options/ExitCodes.h"
#include "platform/Machine.h"
#include "platform/ProgramExit.h"

namespace zizuvu {

void HeadlessHost::Type(Key key, std::uint64_t t_us) {
  pending_.push_back({t_us, key, false});
}

void HeadlessHost::TypeText(std::string_view text, std::uint64_t t_us) {
  for (const char ch : text)
    Type(Key::Char(static_cast<std::uint8_t>(ch)), t_us);
}

void HeadlessHost::PressBreak(std::uint64_t t_us) {
  pending_.push_back({t_us, {}, true});
}

void HeadlessHost::Deliver(Machine& machine) {
  // Looks at the front entry alone, so events leave in the order they were queued, and one with a
  // later time holds back those behind it.
  while (!pending_.empty() && pending_.front().t_us <= machine.clock.Now()) {
    const Pending next = pending_.front();
    pending_.pop_front();
    if (next.isBreak) {
      machine.keyboard.PressBreak();
    } else {
      machine.keyboard.Press(next.key);
    }
  }
}

void HeadlessHost::Sync(Machine& machine) {
  Deliver(machine);
  if (machine.clock.Now() > timeLimitMicroseconds) TimeOut(machine);
}

void HeadlessHost::Idle(Machine& machine) {
  if (!pending_.empty()) {
    machine.clock.AdvanceTo(pending_.front().t_us);
  } else {
    // Without this step an idle wait would never reach the limit; the default one takes 3,600,000
    // such steps.
    machine.clock.Spend(1000);
  }
  Sync(machine);
}

void HeadlessHost::OnMoment(Machine& machine, Moment moment) {
  ++moments_[static_cast<int>(moment)];
  if (onMoment) onMoment(machine, moment);
}

void HeadlessHost::OnSpeaker(std::uint64_t t_us, std::uint32_t divisor) {
  if (recordSpeaker) speaker_.push_back({t_us, divisor});
}

void HeadlessHost::TimeOut(Machine&) {
  throw ProgramExit{exit_code::kGaveUp};
}

}  // namespace zizuvu
