#pragma once

#include <string>
#include <string_view>

namespace zizuvu {

// The one line a request leaves in the log: method, target, status,
// milliseconds and the client's address. The target is cut to its first 200
// bytes, and control bytes, spaces and bytes past ASCII are written as %XX, so
// that nothing a client sends can forge or break a line.
std::string RequestLogLine(std::string_view method, std::string_view target, unsigned status,
                           double milliseconds, std::string_view address);

}  // namespace zizuvu
