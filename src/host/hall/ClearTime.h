#pragma once

#include <cstdint>
#include <string>

namespace zizuvu {

// Virtual microseconds as minutes, seconds and thousandths: "1:05.250".
std::string ClearTime(std::uint64_t us);

}  // namespace zizuvu
