#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zizuvu {

// The hexadecimal digit of a value 0..15, lower-case or upper-case.
char HexDigit(unsigned value);
char UpperHexDigit(unsigned value);
// The value of a hexadecimal digit of either case; none for another character.
std::optional<unsigned> HexValue(char digit);

// Bytes as lower-case hexadecimal digits, two a byte.
std::string Hex(std::string_view bytes);
// The bytes such lower-case digits spell; none when they spell none.
std::optional<std::string> ParseHex(std::string_view text);
// A number as `digits` lower-case hexadecimal digits, zeros in front.
std::string HexNumber(std::uint64_t value, int digits);

}  // namespace zizuvu
