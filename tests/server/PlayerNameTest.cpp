#include "host/hall/PlayerNameHeader.h"
#include "host/options/PlayerName.h"

#include <gtest/gtest.h>

#include <set>

#include "host/hall/PlayerKey.h"

namespace zizuvu {
namespace {

// Each header as sent, and the name taken from it (none: refused).
TEST(PlayerName, AHeaderGivesItsNameOnlyWhenItIsOne) {
  const struct {
    const char* header;
    std::optional<std::string> name;
  } cases[] = {
      {"Ada", "Ada"},
      {"%20%20Ada%20Lovelace%20", "Ada Lovelace"},
      {"a+b", "a+b"},
      {"%C3%85sa", "\xc3\x85sa"},
      {"%F0%9F%98%80", "\xf0\x9f\x98\x80"},
      {"%e2%82%ac", "\xe2\x82\xac"},
      {"12345678901234567890123456789012", "12345678901234567890123456789012"},
      {"%C3%85%C3%85%C3%85%C3%85%C3%85%C3%85%C3%85%C3%85%C3%85%C3%85%C3%85%C3%85%C3%85%C3%85%C3%85"
       "%C3%85%C3%85%C3%85%C3%85%C3%85%C3%85%C3%85%C3%85%C3%85%C3%85%C3%85%C3%85%C3%85%C3%85%C3%85"
       "%C3%85%C3%85",
       "\xc3\x85\xc3\x85\xc3\x85\xc3\x85\xc3\x85\xc3\x85\xc3\x85\xc3\x85\xc3\x85\xc3\x85\xc3\x85"
       "\xc3\x85\xc3\x85\xc3\x85\xc3\x85\xc3\x85\xc3\x85\xc3\x85\xc3\x85\xc3\x85\xc3\x85\xc3\x85"
       "\xc3\x85\xc3\x85\xc3\x85\xc3\x85\xc3\x85\xc3\x85\xc3\x85\xc3\x85\xc3\x85\xc3\x85"},
      {"100%", "100%"},
      {"123456789012345678901234567890123", std::nullopt},
      {"", std::nullopt},
      {"%20%20", std::nullopt},
      {"a%00b", std::nullopt},
      {"a%0Ab", std::nullopt},
      {"a%09b", std::nullopt},
      {"a%7Fb", std::nullopt},
      {"a%C2%85b", std::nullopt},
      {"a%C2%9Fb", std::nullopt},
      {"a%E2%80%A8b", std::nullopt},
      {"a%E2%80%A9b", std::nullopt},
      {"%FF", std::nullopt},
      {"%C3", std::nullopt},
      {"%C0%80", std::nullopt},
      {"%E0%80%80", std::nullopt},
      {"%ED%A0%80", std::nullopt},
      {"%F4%90%80%80", std::nullopt},
      {"%80", std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(HeaderPlayerName(c.header), c.name) << c.header;
  EXPECT_EQ(HeaderPlayerName(std::string(2000, ' ') + "A"), std::nullopt);
  EXPECT_EQ(ParsePlayerName(" Bo "), "Bo");
}

TEST(PlayerKey, NewKeysAreKeysEachTheirOwnAndOnlyTheirHashIsKept) {
  std::set<std::string> keys;
  for (int i = 0; i < 16; ++i) {
    const std::string key = NewPlayerKey();
    EXPECT_TRUE(IsPlayerKey(key)) << key;
    keys.insert(key);
  }
  EXPECT_EQ(keys.size(), 16u);
  EXPECT_EQ(KeyHash("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  const std::string key = *keys.begin();
  EXPECT_NE(KeyHash(key), key);
  EXPECT_TRUE(IsPlayerKey(KeyHash(key)));
}

}  // namespace
}  // namespace zizuvu
