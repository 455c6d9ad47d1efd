#pragma once

#include <cstddef>
#include <string_view>

namespace zizuvu {

// The longest version name taken.
inline constexpr std::size_t kLongestVersionName = 32;

// Whether `text` can be a version's name: 1 to kLongestVersionName letters,
// digits and ". + ~ -", beginning with a letter or digit. Such a name is
// never a path or part of one above its folder.
bool IsVersionName(std::string_view text);

}  // namespace zizuvu
