#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

namespace zizuvu {

// The user a replay runs as when it is not the server's own.
struct ChildUser {
  uid_t uid = 0;
  gid_t gid = 0;
};

// Where replays get their scratch directories: ScratchBase and
// zizuvu-replays-UID, the server's user. Each is named for the server's
// process, PID-XXXXXX.
std::string ScratchRoot();

// Makes the scratch root when it is missing, checks that it is a directory
// of the server's user that no one else may write (never a link), and
// removes the scratch directories that servers no longer running left in
// it. Empty, or why the root cannot be used.
std::string PrepareScratchRoot();

// A scratch directory of its own for one replay, owned by `user` when given,
// removed with whatever it holds when it goes; links in it are removed, never
// followed. Path() is empty when it could not be made.
class ScratchDirectory {
 public:
  explicit ScratchDirectory(const std::optional<ChildUser>& user);
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace zizuvu
