#pragma once

#include <ctime>
#include <string>
#include <string_view>

namespace zizuvu {

// Makes a new empty file in `directory` ("" for the working directory) named
// by the local time `when` through strftime's `format`, then `extension`; or
// -2, -3, ... before the extension when that name is taken, so that no file
// ever replaces another. Returns its path, or "" with `error` set.
std::string ClaimStampedName(const std::string& directory, const char* format, std::time_t when,
                             std::string_view extension, std::string& error);

}  // namespace zizuvu
