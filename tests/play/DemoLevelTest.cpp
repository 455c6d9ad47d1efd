#include <gtest/gtest.h>

#include "game/Game.h"
#include "host/HeadlessHost.h"
#include "play/Play.h"
#include "playfield/Playfield.h"

namespace zizuvu {
namespace {

// The demo steers itself; the stuck-ball kick keeps it from circling for
// ever, so level 1 ends with its 36 bricks scored.
TEST(PlayDemo, PlaysLevelOneToItsEnd) {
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
  s.Level = 1;
  s.Score = 0;
  s.Ships = 3;
  DrawLevel(game);

  PlayLevel(game);

  EXPECT_EQ(s.Level, 2);
  EXPECT_EQ(s.Score, 36);
  EXPECT_GT(s.Ships, 0);
  EXPECT_EQ(host.Count(Moment::Brick), 36);
  EXPECT_EQ(host.Count(Moment::Cleared), 1);
  // Every brick is gone from the screen.
  for (int row = 2; row <= 5; ++row) {
    for (int column = 1; column <= 9; ++column) {
      EXPECT_EQ(machine.graph.GetPixel(50 * column - 14, 25 * row + 1), 0) << column << "," << row;
    }
  }
}

}  // namespace
}  // namespace zizuvu
