#include "host/headless/ProcessorTimeLimit.h"

#include <time.h>

namespace zizuvu {

namespace {

// A play frame takes well under a microsecond of work; the clock is read
// every 256 calls, a few times a millisecond.
constexpr unsigned kCallsBetweenLooks = 256;

}  // namespace

double ProcessorSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

ProcessorTimeLimit::ProcessorTimeLimit(double seconds)
    : seconds_(seconds), deadline_(ProcessorSeconds() + seconds) {}

bool ProcessorTimeLimit::Look() {
  if (!spent_ && ++calls_ % kCallsBetweenLooks == 0) spent_ = ProcessorSeconds() > deadline_;
  return spent_;
}

}  // namespace zizuvu
