#include "host/client/SentPlayer.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "host/options/PlayerName.h"

namespace zizuvu {
namespace {

// The name goes in a header as encodeURIComponent would spell it.
TEST(SentPlayer, PercentEncodesTheNameAsAUrlComponent) {
  struct Case {
    std::string text, encoded;
  };
  const std::vector<Case> cases = {
      {"Ada", "Ada"},
      {"Ada Lovelace", "Ada%20Lovelace"},
      {"100% sure", "100%25%20sure"},
      {"a+b&c=d/e?f#g", "a%2Bb%26c%3Dd%2Fe%3Ff%23g"},
      {"-_.!~*'()", "-_.!~*'()"},
      {"\xC3\xA9t\xC3\xA9", "%C3%A9t%C3%A9"},              // été
      {"\xE6\x97\xA5\xE6\x9C\xAC", "%E6%97%A5%E6%9C%AC"},  // 日本
      {"\xF0\x9F\x8E\xAE", "%F0%9F%8E%AE"},                // a game controller
      {"\"quoted\" <b>", "%22quoted%22%20%3Cb%3E"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PercentEncoded(c.text), c.encoded) << c.text;
}

TEST(SentPlayer, HeadersCarryWhatTheClaimHas) {
  const std::string key(64, 'a');
  EXPECT_TRUE(PlayerHeaderLines({}).empty());
  EXPECT_EQ(PlayerHeaderLines({"Ada L", ""}),
            (std::vector<std::string>{"Zizuvu-Player-Name: Ada%20L"}));
  EXPECT_EQ(PlayerHeaderLines({"", key}), (std::vector<std::string>{"Zizuvu-Player-Key: " + key}));
  EXPECT_EQ(PlayerHeaderLines({"\xC3\xA9", key}),
            (std::vector<std::string>{"Zizuvu-Player-Name: %C3%A9", "Zizuvu-Player-Key: " + key}));
}

TEST(PlayerName, TakesOneToThirtyTwoCodePointsTrimmedOfSpaces) {
  struct Case {
    std::string text;
    std::optional<std::string> name;
  };
  const std::string thirtyTwo(32, 'x');
  std::string thirtyTwoWide;
  for (int i = 0; i < 32; ++i)
    thirtyTwoWide += "\xE6\x97\xA5";
  const std::vector<Case> cases = {
      {"Ada", "Ada"},
      {"  Ada Lovelace  ", "Ada Lovelace"},
      {thirtyTwo, thirtyTwo},
      {"  " + thirtyTwo + "  ", thirtyTwo},
      {thirtyTwoWide, thirtyTwoWide},  // 32 code points, 96 bytes
      {thirtyTwo + "x", std::nullopt},
      {thirtyTwoWide + "\xE6\x97\xA5", std::nullopt},
      {"", std::nullopt},
      {"    ", std::nullopt},
      {"tab\there", std::nullopt},
      {"line\nend", std::nullopt},
      {"del\x7F", std::nullopt},
      {"c1\xC2\x85", std::nullopt},           // NEXT LINE
      {"sep\xE2\x80\xA8", std::nullopt},      // LINE SEPARATOR
      {"par\xE2\x80\xA9", std::nullopt},      // PARAGRAPH SEPARATOR
      {"bad\xFF", std::nullopt},              // no UTF-8
      {"cut\xE6\x97", std::nullopt},          // a code point cut short
      {"over\xC0\xAF", std::nullopt},         // an overlong '/'
      {"half\xED\xA0\x80", std::nullopt},     // a surrogate
      {"big\xF4\x90\x80\x80", std::nullopt},  // past U+10FFFF
  };
  for (const Case& c : cases)
    EXPECT_EQ(ParsePlayerName(c.text), c.name) << c.text;
  EXPECT_EQ(ParsePlayerName(std::string("nul\0x", 5)), std::nullopt);
}

}  // namespace
}  // namespace zizuvu
