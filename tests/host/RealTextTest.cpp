#include "base/RealText.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace zizuvu {
namespace {

std::string Printf17(double value) {
  char buffer[40];
  return std::string(buffer, std::snprintf(buffer, sizeof buffer, "%.17g", value));
}

std::string Written(double value) {
  char buffer[kReal17Room];
  return std::string(buffer, WriteReal17(buffer, value));
}

std::string Bits(double value) {
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%a", value);
  return buffer;
}

double Below(double value) {
  return std::nextafter(value, -std::numeric_limits<double>::infinity());
}

double Above(double value) {
  return std::nextafter(value, std::numeric_limits<double>::infinity());
}

// Every value and its negative, and a value's neighbours on both sides.
void ExpectAsPrintf(double value) {
  for (double each : {value, -value, Below(value), Above(value)})
    ASSERT_EQ(Written(each), Printf17(each)) << Bits(each);
}

TEST(RealText, WritesTheHardCasesAsPrintf) {
  const double cases[] = {
      0.0,
      0.1,
      0.1 + 0.2,
      1.0 / 3,
      2.0 / 3,
      0.7,
      100.7,
      // Fixed notation down to 1e-4, exponent notation below.
      1e-4,
      1.5e-4,
      1e-5,
      9.5e-5,
      // Fixed up to 17 digits before the point, exponent notation from 1e17.
      1e15,
      1e16,
      1e17,
      1e18,
      123456789012345678.0,
      // Rounding that carries through a run of nines, and into a new power of ten.
      250.505,
      1e-14,
      1e98,
      1e-305,
      // Exact ties, kept at an even digit or raised to one.
      1049.0 / 1048576,
      1051.0 / 1048576,
      999899999999999.875,
      999900000000000.125,
      // Where integer arithmetic stops reaching.
      0x1p-18,
      0x1p63,
      0x1p64,
      // The game's own kind of numbers.
      640.0,
      4.5,
      20.0,
      0.70699999999999996,
      102.1422807,
      251.53020050000001,
      // The ends of the doubles.
      DBL_MIN,
      DBL_MAX,
      DBL_TRUE_MIN,
      DBL_MIN - DBL_TRUE_MIN,
      0x1p-1060,
      std::numeric_limits<double>::infinity(),
      std::numeric_limits<double>::quiet_NaN(),
  };
  for (double value : cases)
    ExpectAsPrintf(value);
}

TEST(RealText, WritesPowersAndIntegersAsPrintf) {
  for (int power = -1074; power <= 1023; ++power)
    ExpectAsPrintf(std::ldexp(1.0, power));
  for (int power = -323; power <= 308; ++power) {
    const std::string text = "1e" + std::to_string(power);
    ExpectAsPrintf(std::strtod(text.c_str(), nullptr));
  }
  for (int integer = 1; integer <= 10000; ++integer)
    ExpectAsPrintf(integer);
  for (double integer = 1; integer < 0x1p53; integer = integer * 3 + 1)
    ExpectAsPrintf(integer);
  ExpectAsPrintf(0x1p53 - 1);
  ExpectAsPrintf(0x1p53);
}

// Compared without building strings until one differs.
template <typename Draw>
void ExpectManyAsPrintf(int draws, Draw draw) {
  std::mt19937_64 random(20240601);
  for (int i = 0; i < draws; ++i) {
    const double value = draw(random);
    char written[kReal17Room], printed[40];
    const std::string_view text(written, WriteReal17(written, value) - written);
    if (text != std::string_view(printed, std::snprintf(printed, sizeof printed, "%.17g", value))) {
      ASSERT_EQ(Written(value), Printf17(value)) << Bits(value);
    }
  }
}

// Mostly values far out of the game's range, which the library writes.
TEST(RealText, WritesRandomBitPatternsAsPrintf) {
  ExpectManyAsPrintf(500000,
                     [](std::mt19937_64& random) { return std::bit_cast<double>(random()); });
}

TEST(RealText, WritesRandomPositionsAndVelocitiesAsPrintf) {
  ExpectManyAsPrintf(1000000, [](std::mt19937_64& random) {
    std::uniform_real_distribution<double> position(0, 640), velocity(-20, 20);
    return random() % 2 ? position(random) : velocity(random);
  });
}

TEST(RealText, WritesValuesNearPowersOfTenAsPrintf) {
  ExpectManyAsPrintf(1000000, [](std::mt19937_64& random) {
    static const std::vector<double> powersOfTen = [] {
      std::vector<double> powers;
      for (int power = -8; power <= 21; ++power)
        powers.push_back(std::strtod(("1e" + std::to_string(power)).c_str(), nullptr));
      return powers;
    }();
    std::uniform_int_distribution<std::size_t> which(0, powersOfTen.size() - 1);
    std::uniform_int_distribution<int> reach(0, 40);
    const auto bits = std::bit_cast<std::int64_t>(powersOfTen[which(random)]);
    const auto step = static_cast<std::int64_t>(random() % (std::uint64_t{1} << reach(random)));
    return std::bit_cast<double>(random() % 2 ? bits + step : bits - step);
  });
}

}  // namespace
}  // namespace zizuvu
