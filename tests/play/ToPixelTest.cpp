/*
 * Holds ToPixel to the result of std::lround narrowed to 16 bits, on hand-picked positions and on
 * random ones, with the expected value computed on the spot.
 */
#include "play/ToPixel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace zizuvu {
namespace {

// The fast rounding must agree with std::lround everywhere, above all at
// halves, just below them, and where doubles stop having fractions.
TEST(ToPixel, RoundsAsLroundDoes) {
  // Adding 0.5 to 0.49999999999999994 gives exactly 1.0 in a double, so a plain floor(x + 0.5)
  // would yield 1 where lround yields 0. Past the 16-bit range the result wraps: 32767.5 rounds to
  // 32768 and becomes -32768, and 65535.7 becomes 0.
  const double cases[] = {0.0,
                          -0.0,
                          0.5,
                          -0.5,
                          1.5,
                          2.5,
                          -2.5,
                          0.49999999999999994,
                          -0.49999999999999994,
                          std::nextafter(0.5, 1.0),
                          329.5,
                          330.49999999999994,
                          639.5,
                          -15.5,
                          32767.4,
                          32767.5,
                          -32768.5,
                          65535.7,
                          0x1p52 - 0.5,
                          0x1p52,
                          -0x1p52,
                          0x1p52 + 1,
                          1e18};
  for (const double position : cases) {
    EXPECT_EQ(ToPixel(position), static_cast<std::int16_t>(std::lround(position)))
        << "position " << position;
  }
}

TEST(ToPixel, AgreesWithLroundOnRandomPositions) {
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> screen(-100.0, 740.0);
  for (int i = 0; i < 200'000; ++i) {
    const double position = screen(random);
    ASSERT_EQ(ToPixel(position), static_cast<std::int16_t>(std::lround(position)))
        << "position " << position;
    // A random draw hardly ever lands on a half, so the half in the same unit is tested too: -3.2
    // gives -3.5, which lround takes away from zero to -4.
    const double half = std::floor(position) + 0.5;
    ASSERT_EQ(ToPixel(half), static_cast<std::int16_t>(std::lround(half))) << "position " << half;
  }
}

}  // namespace
}  // namespace zizuvu
