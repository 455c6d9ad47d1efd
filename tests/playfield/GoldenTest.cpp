#include <gtest/gtest.h>

#include <string>

#include "PlayfieldFixture.h"
#include "support/Golden.h"

// Each level as it stands at the serve, and the four sprite images, compared
// pixel for pixel with the pictures in tests/golden/. ZIZUVU_UPDATE_GOLDEN=DIR
// writes them all to DIR: it is also the way to look at any level.

namespace zizuvu::test {
namespace {

std::string LevelName(int level) {
  return std::string("level") + (level < 10 ? "0" : "") + std::to_string(level) + ".png";
}

TEST(Golden, EveryLevelAtTheServe) {
  PlayfieldGame fixture;
  GameState& state = fixture.game.state;
  for (int level = 1; level <= 17; ++level) {
    SCOPED_TRACE(LevelName(level));
    fixture.Level(level);
    state.Score = static_cast<std::int16_t>((level - 1) * 36);
    state.Ships = 3;
    fixture.graph.PutImage(155, 309, state.PaddleImage, XORPut);
    fixture.graph.PutImage(100, 260, state.BallImage, XORPut);
    DrawStatusPanel(fixture.game);
    ExpectGoldenPicture(LevelName(level), Capture(fixture.graph));
  }
}

TEST(Golden, SpriteSheet) {
  PlayfieldGame fixture;
  const GameState& state = fixture.game.state;
  Graphics& graph = fixture.graph;
  graph.PutImage(10, 10, state.BallImage, XORPut);
  graph.PutImage(40, 10, state.BrickImage, XORPut);
  graph.PutImage(100, 10, state.PaddleImage, XORPut);
  graph.PutImage(180, 10, state.PauseImage, CopyPut);
  ExpectGoldenPicture("sprites.png", Capture(graph, 290, 120));
}

}  // namespace
}  // namespace zizuvu::test
