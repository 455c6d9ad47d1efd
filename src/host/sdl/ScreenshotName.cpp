/*
 * Claims a file name for a screenshot, trying directories in order until one accepts it.
 */
#include "host/sdl/ScreenshotName.h"

#include "host/sdl/StampedName.h"

namespace zizuvu {

std::string ClaimScreenshotName(const std::string& directory, std::time_t when,
                                std::string& error) {
  return ClaimStampedName(directory, "zizuvu-%Y%m%d-%H%M%S", when, ".png", error);
}

std::string ClaimScreenshotName(const std::vector<std::string>& directories, std::time_t when,
                                std::string& error) {
  // Each failed attempt overwrites `error`, so the first cause is kept aside. Judge success by the
  // returned path: `error` may still hold an earlier directory's failure.
  std::string first;
  for (const std::string& directory : directories) {
    const std::string path = ClaimScreenshotName(directory, when, error);
    if (!path.empty()) return path;
    if (first.empty()) first = error;
  }
  error = directories.empty() ? "nowhere to save it" : first;
  return {};
}

// The paths are compared as plain text.
std::string ScreenshotDirectory(const std::string& started, const std::string& working) {
  return started == working ? std::string() : started;
}

}  // namespace zizuvu
