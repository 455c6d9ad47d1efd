#include "host/hall/Confinement.h"

#include <fcntl.h>
#include <linux/landlock.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>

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

// Every right Landlock knows of on this kernel is taken away, and given back
// beneath the current directory for its files only.
bool ConfineToCurrentDirectory() {
  const long abi =
      syscall(SYS_landlock_create_ruleset, nullptr, 0, LANDLOCK_CREATE_RULESET_VERSION);
  if (abi < 1) return true;  // a kernel without Landlock: the other limits stay
  std::uint64_t handled = (LANDLOCK_ACCESS_FS_MAKE_SYM << 1) - 1;
  std::uint64_t allowed = LANDLOCK_ACCESS_FS_READ_FILE | LANDLOCK_ACCESS_FS_WRITE_FILE |
                          LANDLOCK_ACCESS_FS_READ_DIR | LANDLOCK_ACCESS_FS_REMOVE_FILE |
                          LANDLOCK_ACCESS_FS_MAKE_REG;
  if (abi >= 2) handled |= LANDLOCK_ACCESS_FS_REFER;
  if (abi >= 3) {
    constexpr std::uint64_t kTruncate = LANDLOCK_ACCESS_FS_REFER << 1;
    handled |= kTruncate;
    allowed |= kTruncate;
  }
  const landlock_ruleset_attr attributes{.handled_access_fs = handled};
  const int ruleset =
      static_cast<int>(syscall(SYS_landlock_create_ruleset, &attributes, sizeof attributes, 0));
  if (ruleset < 0) return false;
  const int here = open(".", O_PATH | O_CLOEXEC);
  const landlock_path_beneath_attr beneath{.allowed_access = allowed, .parent_fd = here};
  const bool confined =
      here >= 0 &&
      syscall(SYS_landlock_add_rule, ruleset, LANDLOCK_RULE_PATH_BENEATH, &beneath, 0) == 0 &&
      prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
      syscall(SYS_landlock_restrict_self, ruleset, 0) == 0;
  if (here >= 0) close(here);
  close(ruleset);
  return confined;
}

}  // namespace

bool ConfineReplay(double processorSeconds, std::size_t memoryBytes) {
  constexpr rlim_t kLargestFile = 1 << 20;
  constexpr rlim_t kMostOpenFiles = 32;
  // Past the soft limit the kernel sends SIGXCPU, past the hard one SIGKILL.
  const auto seconds = static_cast<rlim_t>(std::ceil(processorSeconds));
  return Limit(RLIMIT_CPU, seconds, seconds + 1) &&
         (!kLimitAddressSpace || Limit(RLIMIT_AS, memoryBytes, memoryBytes)) &&
         Limit(RLIMIT_FSIZE, kLargestFile, kLargestFile) &&
         Limit(RLIMIT_NOFILE, kMostOpenFiles, kMostOpenFiles) && Limit(RLIMIT_NPROC, 0, 0) &&
         Limit(RLIMIT_CORE, 0, 0) && ConfineToCurrentDirectory();
}

}  // namespace zizuvu
