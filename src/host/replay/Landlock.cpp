#include "host/replay/Landlock.h"

#include <fcntl.h>
#include <linux/landlock.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>

#include "platform/FileDescriptor.h"

namespace zizuvu {

namespace {

// Debian 12's kernel headers stop at ABI 3: the later fields and flags are
// spelt here as the kernel defines them.
struct RulesetAttributes {
  std::uint64_t handledFiles = 0;    // ABI 1
  std::uint64_t handledNetwork = 0;  // ABI 4
  std::uint64_t scoped = 0;          // ABI 6
};
constexpr std::uint64_t kTruncate = std::uint64_t{1} << 14;                // ABI 3
constexpr std::uint64_t kIoctlDevice = std::uint64_t{1} << 15;             // ABI 5
constexpr std::uint64_t kBindTcp = std::uint64_t{1} << 0;                  // ABI 4
constexpr std::uint64_t kConnectTcp = std::uint64_t{1} << 1;               // ABI 4
constexpr std::uint64_t kScopeAbstractUnixSocket = std::uint64_t{1} << 0;  // ABI 6
constexpr std::uint64_t kScopeSignal = std::uint64_t{1} << 1;              // ABI 6

// The attributes' size the kernel of `abi` reads: it refuses a larger one
// whose extra fields are not zero.
std::size_t AttributesSize(int abi) {
  if (abi >= 6) return sizeof(RulesetAttributes);
  if (abi >= 4) return offsetof(RulesetAttributes, scoped);
  return offsetof(RulesetAttributes, handledNetwork);
}

RulesetAttributes HandledFor(int abi, std::uint64_t& allowedFiles) {
  RulesetAttributes handled;
  handled.handledFiles = (LANDLOCK_ACCESS_FS_MAKE_SYM << 1) - 1;
  allowedFiles = LANDLOCK_ACCESS_FS_READ_FILE | LANDLOCK_ACCESS_FS_WRITE_FILE |
                 LANDLOCK_ACCESS_FS_READ_DIR | LANDLOCK_ACCESS_FS_REMOVE_FILE |
                 LANDLOCK_ACCESS_FS_MAKE_REG;
  if (abi >= 2) handled.handledFiles |= LANDLOCK_ACCESS_FS_REFER;
  if (abi >= 3) {
    handled.handledFiles |= kTruncate;
    allowedFiles |= kTruncate;
  }
  if (abi >= 4) handled.handledNetwork = kBindTcp | kConnectTcp;
  if (abi >= 5) handled.handledFiles |= kIoctlDevice;
  if (abi >= 6) handled.scoped = kScopeAbstractUnixSocket | kScopeSignal;
  return handled;
}

}  // namespace

int LandlockAbi() {
  const long abi =
      syscall(SYS_landlock_create_ruleset, nullptr, 0, LANDLOCK_CREATE_RULESET_VERSION);
  return abi < 0 ? 0 : static_cast<int>(abi);
}

bool ConfineWithLandlock() {
  const int abi = LandlockAbi();
  if (abi < 1) return true;
  std::uint64_t allowedFiles = 0;
  const RulesetAttributes handled = HandledFor(abi, allowedFiles);
  const FileDescriptor ruleset(
      static_cast<int>(syscall(SYS_landlock_create_ruleset, &handled, AttributesSize(abi), 0)));
  const FileDescriptor here(open(".", O_PATH | O_CLOEXEC));
  if (!ruleset.IsOpen() || !here.IsOpen()) return false;
  // No network rule is added: every TCP port is closed to binding and connecting.
  const landlock_path_beneath_attr beneath{.allowed_access = allowedFiles, .parent_fd = here.Get()};
  return syscall(SYS_landlock_add_rule, ruleset.Get(), LANDLOCK_RULE_PATH_BENEATH, &beneath, 0) ==
             0 &&
         prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
         syscall(SYS_landlock_restrict_self, ruleset.Get(), 0) == 0;
}

}  // namespace zizuvu
