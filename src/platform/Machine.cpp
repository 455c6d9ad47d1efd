/*
 * Paces the game and ends it: PacePoint moves the clock on and then lets the host catch up, while
 * Stop leaves by an exception.
 */
#include "platform/Machine.h"

#include <utility>

#include "platform/ProgramExit.h"

namespace zizuvu {

Machine::Machine(Host& outside, Pacing pace, std::string dataDirectory)
    : host(outside), pacing(pace), files(std::move(dataDirectory)) {}

std::uint64_t Machine::PeriodOf(Pace pace) const {
  switch (pace) {
    case Pace::Frame:
      // No frame rate, no holding back: frames then run as fast as they go.
      if (pacing.framesPerSecond <= 0) return 0;
      // Whole microseconds, rounded down: 120 frames a second gives 8333.
      return 1'000'000 / static_cast<std::uint64_t>(pacing.framesPerSecond);
    case Pace::TitleCycle:
      return pacing.titleCycleMicroseconds;
    case Pace::SirenStep:
      return pacing.sirenStepMicroseconds;
  }
  return 0;
}

void Machine::PacePoint(Pace pace) {
  auto& last = lastPace_[static_cast<int>(pace)];
  clock.AdvanceTo(last + PeriodOf(pace));
  // Counting from the time reached, not the time due, means a late frame is not made up by shorter
  // ones.
  last = clock.Now();
  host.Sync(*this);
}

void Machine::Stop(std::string_view message, int exitCode) {
  console.WriteUnchecked(message);
  host.WriteStdout(message);
  throw ProgramExit{exitCode};
}

}  // namespace zizuvu
