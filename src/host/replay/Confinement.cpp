#include "host/replay/Confinement.h"

#include <sys/resource.h>

#include <cmath>

#include "host/replay/Landlock.h"
#include "host/replay/SystemCallFilter.h"

namespace zizuvu {

namespace {

bool Limit(int resource, rlim_t soft, rlim_t hard) {
  const rlimit limit{soft, hard};
  return setrlimit(resource, &limit) == 0;
}

// Address-space limits break the sanitizers' shadow memory.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kLimitAddressSpace = false;
#else
constexpr bool kLimitAddressSpace = true;
#endif

}  // namespace

bool LimitResources(double processorSeconds, std::size_t memoryBytes) {
  constexpr rlim_t kLargestFile = 1 << 20;
  constexpr rlim_t kMostOpenFiles = 32;
  // Past the soft limit the kernel sends SIGXCPU, past the hard one SIGKILL.
  const auto seconds = static_cast<rlim_t>(std::ceil(processorSeconds));
  return Limit(RLIMIT_CPU, seconds, seconds + 1) &&
         (!kLimitAddressSpace || Limit(RLIMIT_AS, memoryBytes, memoryBytes)) &&
         Limit(RLIMIT_FSIZE, kLargestFile, kLargestFile) &&
         Limit(RLIMIT_NOFILE, kMostOpenFiles, kMostOpenFiles) && Limit(RLIMIT_NPROC, 0, 0) &&
         Limit(RLIMIT_CORE, 0, 0);
}

bool ConfineReplay(double processorSeconds, std::size_t memoryBytes) {
  return LimitResources(processorSeconds, memoryBytes) && ConfineWithLandlock() &&
         FilterSystemCalls();
}

}  // namespace zizuvu
