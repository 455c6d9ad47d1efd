#include "host/replay/SystemCallFilter.h"

#include <seccomp.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

namespace zizuvu {

namespace {

// Found with bench/replay-syscalls.sh; names a kernel does not have (those
// of other architectures) are left out when the filter is built.
constexpr const char* kAllowed[] = {
    // The recording in, the report out.
    "read",
    "write",
    "close",
    "exit_group",
    "exit",
    // HIGH.DAT in the scratch directory, loaded, locked and saved whole.
    "openat",
    "newfstatat",
    "fstat",
    "lseek",
    "pread64",
    "getdents64",
    "getcwd",
    "readlink",
    "readlinkat",
    "access",
    "faccessat",
    "faccessat2",
    "flock",
    "fchmod",
    "fsync",
    "fdatasync",
    "ftruncate",
    "linkat",
    "rename",
    "renameat",
    "renameat2",
    "unlink",
    "unlinkat",
    // Memory, and the library's locks.
    "brk",
    "munmap",
    "mremap",
    "madvise",
    "futex",
    // The processor time the replay may spend.
    "clock_gettime",
    // abort(): the signal a failed replay sends itself.
    "rt_sigprocmask",
    "rt_sigaction",
    "rt_sigreturn",
    "getpid",
    "gettid",
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer's probes of memory and its signal stack.
    "pipe2",
    "sigaltstack",
#endif
};

using Filter = std::unique_ptr<void, decltype(&seccomp_release)>;

bool Allow(const Filter& filter, const char* name) {
  const int call = seccomp_syscall_resolve_name(name);
  return call == __NR_SCMP_ERROR || seccomp_rule_add(filter.get(), SCMP_ACT_ALLOW, call, 0) == 0;
}

}  // namespace

bool FilterSystemCalls() {
  const Filter filter(seccomp_init(SCMP_ACT_KILL_PROCESS), &seccomp_release);
  if (!filter) return false;
  for (const char* name : kAllowed) {
    if (!Allow(filter, name)) return false;
  }
  for (const int map : {SCMP_SYS(mmap), SCMP_SYS(mmap2)}) {
    if (seccomp_rule_add(filter.get(), SCMP_ACT_ALLOW, map, 1,
                         SCMP_A2(SCMP_CMP_MASKED_EQ, PROT_EXEC, 0)) != 0) {
      return false;
    }
  }
  const auto self = static_cast<scmp_datum_t>(getpid());
  return seccomp_rule_add(filter.get(), SCMP_ACT_ALLOW, SCMP_SYS(tgkill), 1,
                          SCMP_A0(SCMP_CMP_EQ, self)) == 0 &&
         seccomp_rule_add(filter.get(), SCMP_ACT_ERRNO(ENOTTY), SCMP_SYS(ioctl), 0) == 0 &&
         seccomp_load(filter.get()) == 0;
}

}  // namespace zizuvu
