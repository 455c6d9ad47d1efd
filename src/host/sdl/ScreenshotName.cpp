#include "host/sdl/ScreenshotName.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace zizuvu {

std::string ClaimScreenshotName(const std::string& directory, std::time_t when,
                                std::string& error) {
  std::tm local{};
  localtime_r(&when, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "zizuvu-%Y%m%d-%H%M%S", &local);
  const std::string stem = (directory.empty() ? "" : directory + "/") + stamp;
  for (int number = 1; number < 1000; ++number) {
    const std::string path =
        stem + (number == 1 ? std::string() : "-" + std::to_string(number)) + ".png";
    // Created only if it does not exist yet: the claim and the test are one.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0) {
      close(fd);
      return path;
    }
    if (errno != EEXIST) {
      error = std::strerror(errno);
      return {};
    }
  }
  error = "too many screenshots in one second";
  return {};
}

std::string ClaimScreenshotName(const std::vector<std::string>& directories, std::time_t when,
                                std::string& error) {
  std::string first;
  for (const std::string& directory : directories) {
    const std::string path = ClaimScreenshotName(directory, when, error);
    if (!path.empty()) return path;
    if (first.empty()) first = error;
  }
  error = directories.empty() ? "nowhere to save it" : first;
  return {};
}

std::string ScreenshotDirectory(const std::string& started, const std::string& working) {
  return started == working ? std::string() : started;
}

}  // namespace zizuvu
