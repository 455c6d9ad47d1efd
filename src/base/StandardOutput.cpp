#include "base/StandardOutput.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>

namespace zizuvu {

bool WriteStandardOutput(std::string_view text) {
  while (!text.empty()) {
    const ssize_t wrote = write(STDOUT_FILENO, text.data(), text.size());
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) {
      std::cerr << "zizuvu: cannot write to standard output: "
                << std::strerror(wrote < 0 ? errno : EIO) << "\n";
      return false;
    }
    text.remove_prefix(static_cast<std::size_t>(wrote));
  }
  return true;
}

}  // namespace zizuvu
