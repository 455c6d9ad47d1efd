#include <gtest/gtest.h>

#include "play/Play.h"
#include "support/LevelGame.h"

namespace zizuvu {
namespace {

// The demo steers itself; the stuck-ball kick keeps it from circling for
// ever, so every level ends with its 36 bricks scored, as a demo's levels do
// with the score preset to (Level - 1) x 36.
TEST(PlayDemo, PlaysEveryLevelToItsEnd) {
  for (std::int16_t level = 1; level <= 17; ++level) {
    LevelGame<> run(true);
    run.StartLevel(level);
    const GameState& s = run.s;
    const HeadlessHost& host = run.host;

    PlayLevel(run.game);

    EXPECT_EQ(s.Level, level + 1);
    EXPECT_EQ(s.Score, level * 36);
    EXPECT_GT(s.Ships, 0) << level;
    EXPECT_EQ(host.Count(Moment::Brick), 36) << level;
    EXPECT_EQ(host.Count(Moment::Cleared), 1) << level;
    for (int row = 2; row <= 5; ++row) {
      for (int column = 1; column <= 9; ++column) {
        EXPECT_EQ(run.machine.graph.GetPixel(50 * column - 14, 25 * row + 1), 0)
            << "level " << level << " brick " << column << "," << row;
      }
    }
  }
}

}  // namespace
}  // namespace zizuvu
