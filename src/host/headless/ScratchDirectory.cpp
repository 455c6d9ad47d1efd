#include "host/headless/ScratchDirectory.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>
#include <utility>

namespace zizuvu {

namespace {

// A replay makes HIGH.DAT and its temporary files, nothing deeper.
constexpr int kDeepestTree = 8;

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

}  // namespace

std::string ScratchBase() {
  const char* base = std::getenv("TMPDIR");
  return base && *base ? base : "/tmp";
}

void RemoveScratchTree(int parent, const char* name) {
  RemoveTree(parent, name, kDeepestTree);
}

ScratchDirectory::ScratchDirectory(std::string pattern, const std::optional<ChildUser>& user) {
  if (!mkdtemp(pattern.data())) {
    error_ = errno;
    return;
  }
  if (user && chown(pattern.c_str(), user->uid, user->gid) != 0) {
    error_ = errno;
    rmdir(pattern.c_str());
    return;
  }
  path_ = std::move(pattern);
}

ScratchDirectory::~ScratchDirectory() {
  if (!path_.empty()) RemoveScratchTree(AT_FDCWD, path_.c_str());
}

}  // namespace zizuvu
