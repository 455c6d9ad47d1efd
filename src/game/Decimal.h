#pragma once

#include <charconv>
#include <cstdint>
#include <string_view>

#include "game/ShortString.h"

namespace zizuvu {

// Appends `value` in decimal, without leading blanks or zeros (a minus sign
// when negative), as the game writes every number on the graphics screen.
// It works in place and allocates nothing.
template <int N>
void AppendDecimal(ShortString<N>& text, std::int32_t value) {
  char digits[12];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  text.Append(std::string_view(digits, static_cast<std::size_t>(end - digits)));
}

// `text` := `value` in decimal.
template <int N>
void AssignDecimal(ShortString<N>& text, std::int32_t value) {
  text.Assign({});
  AppendDecimal(text, value);
}

}  // namespace zizuvu
