/*
 * Claims an unused file name by creating the file itself, trying numbered names until one is free.
 */
#include "host/sdl/StampedName.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace zizuvu {

std::string ClaimStampedName(const std::string& directory, const char* format, std::time_t when,
                             std::string_view extension, std::string& error) {
  std::tm local{};
  localtime_r(&when, &local);
  char stamp[64];
  std::strftime(stamp, sizeof stamp, format, &local);
  const std::string stem = (directory.empty() ? "" : directory + "/") + stamp;
  // With the stem "a" and extension ".x" the tries run a.x, a-2.x, up to a-999.x.
  for (int number = 1; number < 1000; ++number) {
    const std::string path = stem + (number == 1 ? std::string() : "-" + std::to_string(number)) +
                             std::string(extension);
    // Created only if it does not exist yet: the claim and the test are one.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0) {
      // Only the name is needed, so the empty file stays on disk and keeps it taken.
      close(fd);
      return path;
    }
    // Only a taken name is worth another number; a missing directory, say, would fail each time.
    if (errno != EEXIST) {
      error = std::strerror(errno);
      return {};
    }
  }
  error = "too many files in one second";
  return {};
}

}  // namespace zizuvu
