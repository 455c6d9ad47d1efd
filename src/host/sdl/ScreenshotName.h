#pragma once

#include <ctime>
#include <string>

namespace zizuvu {

// Makes a new empty file for a screenshot taken at `when` in `directory`
// ("" for the working directory): zizuvu-YYYYMMDD-HHMMSS.png, or -2, -3, ...
// before ".png" when that name is taken, so that no shot ever replaces
// another. Returns its path, or "" with `error` set.
std::string ClaimScreenshotName(const std::string& directory, std::time_t when, std::string& error);

}  // namespace zizuvu
