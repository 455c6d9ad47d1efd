#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

namespace zizuvu {

// The user a replay runs as when it is not this process's own.
struct ChildUser {
  uid_t uid = 0;
  gid_t gid = 0;
};

// Where replays make their scratch directories: TMPDIR, or /tmp.
std::string ScratchBase();

// Removes `name` in the directory `parent` (AT_FDCWD for the current one):
// a file or link as it is, a directory with what it holds, each opened
// without following a link, no deeper than a replay ever makes one.
void RemoveScratchTree(int parent, const char* name);

// A scratch directory of its own for one replay, made from `pattern` (as
// mkdtemp takes it: ending in XXXXXX), owned by `user` when given, removed
// with whatever it holds when it goes; links in it are removed, never
// followed. Path() is empty when it could not be made, and Error() says why.
class ScratchDirectory {
 public:
  ScratchDirectory(std::string pattern, const std::optional<ChildUser>& user);
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;
  const std::string& Path() const { return path_; }
  int Error() const { return error_; }

 private:
  std::string path_;
  int error_ = 0;
};

}  // namespace zizuvu
