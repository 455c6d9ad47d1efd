#pragma once

#include <exception>
#include <string>
#include <string_view>

namespace zizuvu {

// The one line an exception we did not expect leaves in the log: what was
// going on and the first line of the exception's message, cut short and in
// printable ASCII, so that no request's bytes can break or forge a line.
std::string FaultLogLine(std::string_view during, std::exception_ptr fault);

}  // namespace zizuvu
