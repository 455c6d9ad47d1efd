#pragma once

#include <charconv>
#include <optional>
#include <string_view>

namespace zizuvu {

// A number that is the whole of `text`, written in `base`: digits only, with
// a leading minus for a signed type; none for anything else or out of range.
template <typename Number>
std::optional<Number> ParseNumber(std::string_view text, int base = 10) {
  Number value{};
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value, base);
  if (error != std::errc{} || stop != end) return std::nullopt;
  return value;
}

// A whole decimal number in [low, high], digits only: no sign, no spaces.
template <typename Number>
std::optional<Number> ParseWholeNumber(std::string_view text, Number low, Number high) {
  if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
  const std::optional<Number> value = ParseNumber<Number>(text);
  if (!value || *value < low || *value > high) return std::nullopt;
  return value;
}

}  // namespace zizuvu
