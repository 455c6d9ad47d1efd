#include <gtest/gtest.h>

#include "game/Game.h"
#include "play/Play.h"
#include "playfield/Playfield.h"
#include "support/HeadlessHost.h"

namespace zizuvu {
namespace {

// The demo steers itself; the stuck-ball kick keeps it from circling for
// ever, so every level ends with its 36 bricks scored, as a demo's levels do
// with the score preset to (Level - 1) x 36.
TEST(PlayDemo, PlaysEveryLevelToItsEnd) {
  for (std::int16_t level = 1; level <= 17; ++level) {
    HeadlessHost host;
    host.recordSpeaker = false;
    Machine machine{host};
    Game game{machine};
    GameState& s = game.state;
    machine.graph.InitGraph();
    s.MaxY = static_cast<std::int16_t>(machine.graph.GetMaxY());
    s.SpeedLimit = 2.4;
    MakeSprites(game);
    s.DemoMode = true;
    s.Level = level;
    s.Score = static_cast<std::int16_t>((level - 1) * 36);
    s.Ships = 3;
    DrawLevel(game);

    PlayLevel(game);

    EXPECT_EQ(s.Level, level + 1);
    EXPECT_EQ(s.Score, level * 36);
    EXPECT_GT(s.Ships, 0) << level;
    EXPECT_EQ(host.Count(Moment::Brick), 36) << level;
    EXPECT_EQ(host.Count(Moment::Cleared), 1) << level;
    for (int row = 2; row <= 5; ++row) {
      for (int column = 1; column <= 9; ++column) {
        EXPECT_EQ(machine.graph.GetPixel(50 * column - 14, 25 * row + 1), 0)
            << "level " << level << " brick " << column << "," << row;
      }
    }
  }
}

}  // namespace
}  // namespace zizuvu
