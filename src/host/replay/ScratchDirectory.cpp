#include "host/replay/ScratchDirectory.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>

#include "host/replay/ScratchSpace.h"
#include "platform/FileDescriptor.h"

namespace zizuvu {

namespace {

// A replay makes HIGH.DAT and its temporary files, nothing deeper.
constexpr int kDeepestTree = 8;

// Removes `name` in the directory `parent`: a file or link as it is, a
// directory with what it holds, each opened without following a link.
void RemoveTree(int parent, const char* name, int depth) {
  if (unlinkat(parent, name, 0) == 0 || errno != EISDIR) return;
  const int fd =
      depth > 0 ? openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC) : -1;
  if (DIR* dir = fd >= 0 ? fdopendir(fd) : nullptr) {
    while (const dirent* entry = readdir(dir)) {
      const std::string_view child = entry->d_name;
      if (child != "." && child != "..") RemoveTree(dirfd(dir), entry->d_name, depth - 1);
    }
    closedir(dir);
  } else if (fd >= 0) {
    close(fd);
  }
  unlinkat(parent, name, AT_REMOVEDIR);
}

// The process a scratch directory's name names, PID-XXXXXX; none for
// another name.
std::optional<pid_t> OwnerOf(std::string_view name) {
  const std::size_t dash = name.find('-');
  if (dash == std::string_view::npos || name.size() - dash != 7) return std::nullopt;
  pid_t pid = 0;
  const auto [end, error] = std::from_chars(name.data(), name.data() + dash, pid);
  if (error != std::errc() || end != name.data() + dash || pid <= 0) return std::nullopt;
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
    if (owner && IsStale(*owner)) RemoveTree(dirfd(dir), entry->d_name, kDeepestTree);
  }
  closedir(dir);
  return {};
}

ScratchDirectory::ScratchDirectory(const std::optional<ChildUser>& user) {
  std::string pattern = ScratchRoot() + "/" + std::to_string(getpid()) + "-XXXXXX";
  if (!mkdtemp(pattern.data())) return;
  if (user && chown(pattern.c_str(), user->uid, user->gid) != 0) {
    rmdir(pattern.c_str());
    return;
  }
  path_ = pattern;
}

ScratchDirectory::~ScratchDirectory() {
  if (!path_.empty()) RemoveTree(AT_FDCWD, path_.c_str(), kDeepestTree);
}

}  // namespace zizuvu
