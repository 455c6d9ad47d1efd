#include "base/Hex.h"

namespace zizuvu {

namespace {

constexpr std::string_view kLowerDigits = "0123456789abcdef";
constexpr std::string_view kUpperDigits = "0123456789ABCDEF";

}  // namespace

char HexDigit(unsigned value) {
  return kLowerDigits[value & 15];
}

char UpperHexDigit(unsigned value) {
  return kUpperDigits[value & 15];
}

std::optional<unsigned> HexValue(char digit) {
  if (const auto lower = kLowerDigits.find(digit); lower != std::string_view::npos)
    return static_cast<unsigned>(lower);
  if (const auto upper = kUpperDigits.find(digit); upper != std::string_view::npos)
    return static_cast<unsigned>(upper);
  return std::nullopt;
}

std::string Hex(std::string_view bytes) {
  std::string text;
  text.reserve(2 * bytes.size());
  for (const char ch : bytes) {
    const auto byte = static_cast<std::uint8_t>(ch);
    text += HexDigit(byte >> 4);
    text += HexDigit(byte);
  }
  return text;
}

std::optional<std::string> ParseHex(std::string_view text) {
  if (text.size() % 2 != 0) return std::nullopt;
  std::string bytes;
  bytes.reserve(text.size() / 2);
  for (std::size_t i = 0; i < text.size(); i += 2) {
    const auto high = kLowerDigits.find(text[i]);
    const auto low = kLowerDigits.find(text[i + 1]);
    if (high == std::string_view::npos || low == std::string_view::npos) return std::nullopt;
    bytes += static_cast<char>(high * 16 + low);
  }
  return bytes;
}

std::string HexNumber(std::uint64_t value, int digits) {
  std::string text(static_cast<std::size_t>(digits), '0');
  for (int i = 0; i < digits && i < 16; ++i)
    text[static_cast<std::size_t>(digits - 1 - i)] =
        HexDigit(static_cast<unsigned>(value >> (4 * i)));
  return text;
}

}  // namespace zizuvu
