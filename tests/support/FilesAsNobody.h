#pragma once

#include <sys/fsuid.h>
#include <unistd.h>

namespace zizuvu::test {

// While it lives, this thread meets the file system as the user "nobody" when
// the process runs as root, whose rights would let it read and write any file;
// any other user already meets it with no such rights and is left as it is.
class FilesAsNobody {
 public:
  static constexpr uid_t kNobody = 65534;

  explicit FilesAsNobody(bool active = true) : active_(active && geteuid() == 0) {
    if (active_) setfsuid(kNobody);
  }
  ~FilesAsNobody() {
    if (active_) setfsuid(0);
  }
  FilesAsNobody(const FilesAsNobody&) = delete;
  FilesAsNobody& operator=(const FilesAsNobody&) = delete;

  // Whether the file system now denies this thread what it denies any user.
  bool Holds() const { return !active_ || setfsuid(static_cast<uid_t>(-1)) == kNobody; }

 private:
  bool active_;
};

}  // namespace zizuvu::test
