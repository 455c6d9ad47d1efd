#pragma once

#include <charconv>
#include <optional>
#include <string_view>

namespace zizuvu {

// A whole decimal number in [low, high], digits only: no sign, no spaces.
template <typename Number>
std::optional<Number> ParseWholeNumber(std::string_view text, Number low, Number high) {
  if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
  Number value{};
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc{} || stop != end || value < low || value > high) return std::nullopt;
  return value;
}

}  // namespace zizuvu
