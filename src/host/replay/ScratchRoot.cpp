#include "host/replay/ScratchRoot.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string_view>

#include "base/ParseNumber.h"
#include "host/headless/ScratchDirectory.h"
#include "platform/FileDescriptor.h"

namespace zizuvu {

namespace {

// The process a scratch directory's name names, PID-XXXXXX; none for
// another name.
std::optional<pid_t> OwnerOf(std::string_view name) {
  const std::size_t dash = name.find('-');
  if (dash == std::string_view::npos || name.size() - dash != 7) return std::nullopt;
  const std::optional<pid_t> pid = ParseNumber<pid_t>(name.substr(0, dash));
  if (!pid || *pid <= 0) return std::nullopt;
  return pid;
}

// At the server's start no directory of its own process exists yet: one with
// its number is a previous server's, whose number came round again.
bool IsStale(pid_t pid) {
  return pid == getpid() || (kill(pid, 0) != 0 && errno == ESRCH);
}

}  // namespace

std::string ScratchRoot() {
  return ScratchBase() + "/zizuvu-replays-" + std::to_string(geteuid());
}

std::string ScratchPatternInRoot() {
  return ScratchRoot() + "/" + std::to_string(getpid()) + "-XXXXXX";
}

std::string PrepareScratchRoot() {
  const std::string root = ScratchRoot();
  // Others may pass through to a replay's directory, not list or change it.
  if (mkdir(root.c_str(), 0711) != 0 && errno != EEXIST) {
    return "cannot make " + root + ": " + std::strerror(errno);
  }
  const FileDescriptor fd(open(root.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  struct stat status {};
  if (!fd.IsOpen() || fstat(fd.Get(), &status) != 0) {
    return root + " is not a directory of its own";
  }
  if (status.st_uid != geteuid() || (status.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    return root + " belongs to another user or may be written by others";
  }
  DIR* dir = fdopendir(dup(fd.Get()));
  if (!dir) return "cannot read " + root;
  while (const dirent* entry = readdir(dir)) {
    const std::optional<pid_t> owner = OwnerOf(entry->d_name);
    if (owner && IsStale(*owner)) RemoveScratchTree(dirfd(dir), entry->d_name);
  }
  closedir(dir);
  return {};
}

}  // namespace zizuvu
