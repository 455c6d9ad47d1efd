#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zizuvu {

// `data` in the gzip format (no name, no time, so the same bytes give the
// same file), at zlib's `level` 1..9; none when zlib cannot (out of memory).
// Memory: zlib's window and hash, a few hundred KiB for the call, and the
// output.
std::optional<std::string> Gzip(std::string_view data, int level);

}  // namespace zizuvu
