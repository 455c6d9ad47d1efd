/*
 * Fills a ten-line score table and a score of 612, lets the title screen run untouched until it
 * arms the demo, then compares the captured graphics screen with a stored picture. The table mixes
 * a full 20-character name, an empty one, a control character and scores down to -1, so the
 * picture covers the edge cases of the line layout too.
 */
#include <gtest/gtest.h>

#include <string_view>

#include "game/Game.h"
#include "platform/Machine.h"
#include "screens/Screens.h"
#include "support/Golden.h"
#include "support/HeadlessHost.h"

// The title screen as the player sees it when the demo is about to start,
// compared pixel for pixel with tests/golden/title.png.

namespace zizuvu {
namespace {

TEST(TitleGolden, MatchesThePictureAfterTenCycles) {
  HeadlessHost host;
  Machine machine{host};
  Game game{machine};
  machine.graph.InitGraph();
  const struct {
    std::string_view name;
    std::int32_t score;
  } kTable[] = {{"Zantor the Great", 20000},
                {"ABCDEFGHIJKLMNOPQRST", 575},
                {"Va", 540},
                {"", 300},
                {"ada", 108},
                {"x", 72},
                {"Esc\x1B", 36},
                {"NINE", 1},
                {"zero", 0},
                {"BELOW", -1}};
  for (int i = 1; i <= 10; ++i) {
    HighScoreEntry& entry = game.state.HighScores[i];
    entry.Name[0] = static_cast<std::uint8_t>(kTable[i - 1].name.size());
    // The characters go in after the length byte, 20 at most; a shorter name leaves the rest of
    // the field as it was.
    kTable[i - 1].name.copy(reinterpret_cast<char*>(entry.Name.data() + 1), 20);
    entry.Score = kTable[i - 1].score;
  }
  game.state.Score = 612;
  TitleScreen(game);
  ASSERT_TRUE(game.state.DemoMode);

  test::ExpectGoldenPicture("title.png", test::Capture(machine.graph));
}

}  // namespace
}  // namespace zizuvu
