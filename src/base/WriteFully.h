#pragma once

#include <unistd.h>

#include <cerrno>
#include <string_view>

namespace zizuvu {

// Writes `text` whole to `fd`, going on after partial writes and
// interruptions: 0, or the errno of the write that failed (EIO for one that
// took nothing).
inline int WriteFully(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t wrote = write(fd, text.data(), text.size());
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return wrote < 0 ? errno : EIO;
    text.remove_prefix(static_cast<std::size_t>(wrote));
  }
  return 0;
}

}  // namespace zizuvu
