#include "host/recording/RecordingIdentity.h"

#include <gtest/gtest.h>

namespace zizuvu {
namespace {

TEST(IdentityText, DropsTheFormatLineJoinsKeysOfOneTimeAndCutsEachGameAtTheNextTime) {
  const std::string recording =
      "# zizuvu key recording\r\n# format 1\n# version 1.0\nat 5\nkey a\nkey b\nat 9\nkey c\n"
      "quit";
  std::vector<EndedGame> games(3);
  games[0].endUs = 6;
  games[1].endUs = 3;
  games[2].endUs = 9;
  const IdentityText identity = IdentityTextOf(recording, games);
  const std::string text =
      "# zizuvu key recording\n# version 1.0\nat 5\nkey a b\nat 9\nkey c\nquit\n";
  EXPECT_EQ(identity.text, text);
  ASSERT_EQ(identity.gameEnds.size(), 3u);
  // In the order the games ended: each up to the first time past its end.
  EXPECT_EQ(identity.gameEnds[0].game, 1u);
  EXPECT_EQ(identity.gameEnds[0].offset, text.find("at 5"));
  EXPECT_EQ(identity.gameEnds[1].game, 0u);
  EXPECT_EQ(identity.gameEnds[1].offset, text.find("at 9"));
  EXPECT_EQ(identity.gameEnds[2].game, 2u);
  EXPECT_EQ(identity.gameEnds[2].offset, text.size());
}

}  // namespace
}  // namespace zizuvu
