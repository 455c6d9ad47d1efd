#pragma once

#include <ctime>
#include <string>
#include <vector>

namespace zizuvu {

// Makes a new empty file for a screenshot taken at `when` in `directory`
// ("" for the working directory): zizuvu-YYYYMMDD-HHMMSS.png, or -2, -3, ...
// before ".png" when that name is taken, so that no shot ever replaces
// another. Returns its path, or "" with `error` set.
std::string ClaimScreenshotName(const std::string& directory, std::time_t when, std::string& error);

// The same in the first of `directories` where a file can be made (the
// working directory of a program started from a menu is often one nobody
// may write to); `error` is the first directory's cause when none can.
std::string ClaimScreenshotName(const std::vector<std::string>& directories, std::time_t when,
                                std::string& error);

// Where F12 puts its shots: the directory the program was started in
// (`started`), also when the run moved away from it (--dir, a desktop
// session's data directory). "", for names relative to the working directory,
// while the run is still there or when `started` is not known.
std::string ScreenshotDirectory(const std::string& started, const std::string& working);

}  // namespace zizuvu
