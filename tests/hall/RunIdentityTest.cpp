#include "host/replay/RunIdentity.h"

#include <gtest/gtest.h>

#include "host/recording/RecordingChecks.h"

namespace zizuvu {
namespace {

// A recording of two games as a replay wrote its own before recordings named
// their format, and the identities the hall stored it with then.
constexpr std::string_view kHeaderLine =
    "# zizuvu key recording: replay with zizuvu --headless --seed 7 --keys FILE\n";
constexpr std::string_view kRest =
    "# version 1.0.0\n# seed 7\n# fps 120\n# high-dat none\n"
    "at 4868249\nkey Space\nat 6000000\nkey Space\nat 7000000\nkey Left Left Right\n"
    "at 15000000\nkey A l i c e Enter\nat 16000000\nkey Space\nat 17000000\nkey Space\n"
    "at 30000000\nkey B o b Enter\nat 31000000\nquit\n"
    "# score 3\n# time-us 31000000\n# digest 0123456789abcdef\n";
constexpr std::string_view kRun =
    "d0a307837359fefa4ecd38b1834968084600a895754d95a919907065ec657704";
constexpr std::string_view kAlice =
    "62b819bbfa6c07fb6ec7f34d1e6fc5e3ad7863fa87e4768b81be320983aad122";
constexpr std::string_view kBob =
    "a091668afc2e7b287eeadef5c0dda159fc5a5f8e8f426ce517963f79ea47960e";

TEST(RunIdentity, IsTheOneStoredBeforeWithOrWithoutAFormatLine) {
  const std::vector<EndedGame> games = {
      {.score = 3, .level = 1, .name = "Bob", .startUs = 17000000, .endUs = 29000000},
      {.score = 1, .level = 1, .name = "Alice", .startUs = 6000000, .endUs = 14000000},
  };
  const std::string before = std::string(kHeaderLine) + std::string(kRest);
  const std::string now = std::string(kHeaderLine) + FormatLine() + std::string(kRest);
  for (const std::string& text : {before, now}) {
    const RunIdentity identity = RunIdentityOf(text, games);
    EXPECT_EQ(identity.run, kRun) << text;
    ASSERT_EQ(identity.games.size(), 2u);
    EXPECT_EQ(identity.games[0], kBob) << text;
    EXPECT_EQ(identity.games[1], kAlice) << text;
  }
}

}  // namespace
}  // namespace zizuvu
