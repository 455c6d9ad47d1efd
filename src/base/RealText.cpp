#include "base/RealText.h"

#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace zizuvu {

namespace {

__extension__ typedef unsigned __int128 Uint128;

constexpr std::uint32_t kTenTo8 = 100'000'000;
constexpr std::uint64_t kTenTo17 = 100'000'000'000'000'000;

// 10^0 to 10^22, every decimal shift the values within reach need.
constexpr auto kPowersOfTen = [] {
  std::array<Uint128, 23> powers{};
  Uint128 power = 1;
  for (Uint128& entry : powers) {
    entry = power;
    power *= 10;
  }
  return powers;
}();

// The value scaled to 17 digits is held in 128 bits with this many of them
// after the binary point: its integer part is below 2 * 10^17 < 2^58, even
// when the decimal exponent is first guessed one short.
constexpr int kFractionBits = 70;

// Where integer arithmetic reaches: 2^-18 <= |value| < 2^64 by binary
// exponent, decimal exponents -6 to 19. Below, the mantissa would have to be
// shifted right to put its point in place.
constexpr int kLowestBinaryExponent = 52 - kFractionBits;
constexpr int kHighestBinaryExponent = 63;

char* WriteWithLibrary(char* out, double value) {
#ifdef __cpp_lib_to_chars
  return std::to_chars(out, out + kReal17Room, value, std::chars_format::general, 17).ptr;
#else
  // The browser build's C++ library cannot write reals with to_chars.
  return out + std::snprintf(out, kReal17Room, "%.17g", value);
#endif
}

// whole + rest / (2 * half) to the nearest integer, ties to even. No branch:
// half the numbers a game writes round up, at random.
template <typename Rest>
std::uint64_t RoundHalfToEven(std::uint64_t whole, Rest rest, Rest half) {
  return whole + (rest >= half + (~whole & 1));
}

// |value| = mantissa * 2^(binaryExponent - 52) times 10^decimalShift, rounded
// to the nearest integer with ties to even, for a result below 2 * 10^17. A
// negative shift only comes with an integer value below 2^64. Declared inline
// because at -O2 the compiler does not put a function called twice in place.
inline std::uint64_t ScaleAndRound(std::uint64_t mantissa, int binaryExponent, int decimalShift) {
  if (decimalShift < 0) {
    const std::uint64_t value = mantissa << (binaryExponent - 52);
    const auto divisor = static_cast<std::uint64_t>(kPowersOfTen[-decimalShift]);
    return RoundHalfToEven(value / divisor, value % divisor, divisor / 2);
  }
  const Uint128 scaled =
      (Uint128{mantissa} << (binaryExponent - kLowestBinaryExponent)) * kPowersOfTen[decimalShift];
  const Uint128 half = Uint128{1} << (kFractionBits - 1);
  return RoundHalfToEven(static_cast<std::uint64_t>(scaled >> kFractionBits),
                         scaled & (2 * half - 1), half);
}

// Text is put together in integers, first character in the lowest byte, and
// stored whole: reading back digits just stored a byte or two at a time
// would stall on every number.
static_assert(std::endian::native == std::endian::little);

// "00" to "99", the first digit in the lower byte.
constexpr auto kDigitPairs = [] {
  std::array<std::uint16_t, 100> pairs{};
  for (int i = 0; i < 100; ++i)
    pairs[i] = static_cast<std::uint16_t>(('0' + i / 10) | ('0' + i % 10) << 8);
  return pairs;
}();

// The eight digits of value < 10^8, the first in the lowest byte. Inline for
// the same reason as ScaleAndRound.
inline std::uint64_t Digits8(std::uint32_t value) {
  const std::uint32_t high = value / 10000, low = value % 10000;
  return std::uint64_t{kDigitPairs[high / 100]} | std::uint64_t{kDigitPairs[high % 100]} << 16 |
         std::uint64_t{kDigitPairs[low / 100]} << 32 | std::uint64_t{kDigitPairs[low % 100]} << 48;
}

void Put(char* out, Uint128 text) {
  std::memcpy(out, &text, sizeof text);
}

// The 17 digits of `significand` as %g lays them out for decimal exponent
// `exponent`. The digits after the first are stored in blocks of 16 that may
// reach past the end of the text.
char* LayOut(char* out, std::uint64_t significand, int exponent) {
  const auto leading = static_cast<std::uint32_t>(significand / kTenTo8);  // nine digits
  const auto first = static_cast<char>('0' + leading / kTenTo8);
  const Uint128 after = Digits8(leading % kTenTo8) |
                        Uint128{Digits8(static_cast<std::uint32_t>(significand % kTenTo8))} << 64;
  int count = 17;  // of the digits, once trailing zeros are dropped
  for (std::uint64_t digits = significand; digits % 10 == 0; digits /= 10)
    --count;

  if (exponent >= 0 && exponent < 17) {
    const int whole = exponent + 1;
    out[0] = first;
    Put(out + 1, after);
    if (count <= whole) return out + whole;
    // The fraction again, one place on, behind the point.
    Put(out + whole + 1, after >> 8 * exponent);
    out[whole] = '.';
    return out + count + 1;
  }
  if (exponent >= -4 && exponent < 0) {
    const int lead = 1 - exponent;  // "0." and the zeros after it
    std::memcpy(out, "0.000", 5);
    out[lead] = first;
    Put(out + lead + 1, after);
    return out + lead + count;
  }
  out[0] = first;
  out[1] = '.';
  Put(out + 2, after);
  out += count > 1 ? count + 1 : 1;
  // Within integer reach the exponent has two digits.
  const int magnitude = exponent < 0 ? -exponent : exponent;
  out[0] = 'e';
  out[1] = exponent < 0 ? '-' : '+';
  out[2] = static_cast<char>('0' + magnitude / 10);
  out[3] = static_cast<char>('0' + magnitude % 10);
  return out + 4;
}

}  // namespace

char* WriteReal17(char* out, double value) {
  // memcpy, not std::bit_cast: the browser build's C++ library lacks it.
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  const bool negative = (bits >> 63) != 0;
  const int biasedExponent = static_cast<int>(bits >> 52) & 0x7ff;
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  if (biasedExponent == 0 && fraction == 0) {
    if (negative) *out++ = '-';
    *out = '0';
    return out + 1;
  }
  const int binaryExponent = biasedExponent - 1023;
  if (binaryExponent < kLowestBinaryExponent || binaryExponent > kHighestBinaryExponent)
    return WriteWithLibrary(out, value);

  // The decimal exponent is floor(binaryExponent * log10(2)), with 78913 / 2^18
  // for log10(2), or one more; a result past 17 digits says it is one more. Rounding that carries
  // to 10^17 (from 99999999999999999.5 up) takes the same second pass.
  const std::uint64_t mantissa = fraction | (std::uint64_t{1} << 52);
  int exponent = (binaryExponent * 78913) >> 18;
  std::uint64_t significand = ScaleAndRound(mantissa, binaryExponent, 16 - exponent);
  if (significand >= kTenTo17) {
    ++exponent;
    significand = ScaleAndRound(mantissa, binaryExponent, 16 - exponent);
  }
  // Velocities are as often negative as not: no branch on the sign.
  *out = '-';
  return LayOut(out + negative, significand, exponent);
}

}  // namespace zizuvu
