#pragma once

#include <string>
#include <string_view>

namespace zizuvu {

// A new player's key: 256 bits from the kernel's random source, as 64
// lower-case hexadecimal digits. Throws std::runtime_error when the source
// fails.
std::string NewPlayerKey();

// What the hall keeps of a key: its SHA-256, in lower-case hex. The key
// itself is never kept, logged or shown.
std::string KeyHash(std::string_view key);

}  // namespace zizuvu
