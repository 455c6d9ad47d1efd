#include "base/Hex.h"

#include <gtest/gtest.h>

#include <string>

#include "base/ParseNumber.h"

namespace zizuvu {
namespace {

TEST(Hex, SpellsEachByteAsTwoLowerCaseDigitsAndReadsThemBack) {
  const std::string bytes("\x00\x01\x7f\x80\xab\xff", 6);
  EXPECT_EQ(Hex(bytes), "00017f80abff");
  EXPECT_EQ(ParseHex("00017f80abff"), bytes);
  EXPECT_EQ(ParseHex(""), std::string());
  for (const char* bad : {"0", "abc", "0g", "AB", "0x", " 1"})
    EXPECT_EQ(ParseHex(bad), std::nullopt) << bad;
}

TEST(Hex, DigitsOfEitherCaseHaveTheirValue) {
  EXPECT_EQ(HexDigit(10), 'a');
  EXPECT_EQ(UpperHexDigit(10), 'A');
  EXPECT_EQ(HexValue('f'), 15u);
  EXPECT_EQ(HexValue('F'), 15u);
  EXPECT_EQ(HexValue('9'), 9u);
  for (const char bad : {'g', 'G', ' ', '\0', '/'})
    EXPECT_EQ(HexValue(bad), std::nullopt) << int{bad};
}

TEST(Hex, ANumberKeepsItsZerosInFront) {
  EXPECT_EQ(HexNumber(0, 16), "0000000000000000");
  EXPECT_EQ(HexNumber(0xfedcba9876543210ULL, 16), "fedcba9876543210");
  EXPECT_EQ(HexNumber(0xab, 4), "00ab");
}

TEST(ParseNumber, TakesTheWholeTextOrNothing) {
  EXPECT_EQ(ParseNumber<int>("120"), 120);
  EXPECT_EQ(ParseNumber<int>("-1"), -1);
  EXPECT_EQ(ParseNumber<unsigned>("-1"), std::nullopt);
  EXPECT_EQ(ParseNumber<std::uint64_t>("fedcba9876543210", 16), 0xfedcba9876543210ULL);
  EXPECT_EQ(ParseNumber<std::uint64_t>("18446744073709551615"), UINT64_MAX);
  for (const char* bad : {"", " 1", "1 ", "+1", "1x", "18446744073709551616"})
    EXPECT_EQ(ParseNumber<std::uint64_t>(bad), std::nullopt) << bad;
  EXPECT_EQ(ParseWholeNumber<int>("-1", -5, 5), std::nullopt);
  EXPECT_EQ(ParseWholeNumber<int>("6", 0, 5), std::nullopt);
  EXPECT_EQ(ParseWholeNumber<int>("5", 0, 5), 5);
}

}  // namespace
}  // namespace zizuvu
