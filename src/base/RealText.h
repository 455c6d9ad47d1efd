#pragma once

#include <cstddef>

namespace zizuvu {

// The bytes WriteReal17 may write. Its text is at most 24 characters,
// "-2.2250738585072014e-308", but it stores digits in blocks that may reach
// past the end of the text.
inline constexpr std::size_t kReal17Room = 34;

// Writes `value` with 17 significant digits, byte for byte as printf's "%.17g"
// does in the default rounding mode, from `out` on, and returns the end of
// the text (no terminating zero is promised). The values a game holds,
// between about 3.8e-6 and 1.8e19 in magnitude, are written by integer
// arithmetic alone; the rest by the C++ library.
char* WriteReal17(char* out, double value);

}  // namespace zizuvu
