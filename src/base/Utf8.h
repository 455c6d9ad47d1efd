#pragma once

#include <cstddef>
#include <string_view>

namespace zizuvu {

// The length of the UTF-8 sequence at the front of `text` when it is a
// well-formed one (no overlong form, no surrogate, nothing above U+10FFFF),
// with its code point; 0 when it is not, or `text` is empty.
std::size_t Utf8SequenceAt(std::string_view text, char32_t& codePoint);

}  // namespace zizuvu
