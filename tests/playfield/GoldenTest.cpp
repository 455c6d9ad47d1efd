#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "PlayfieldFixture.h"
#include "host/Png.h"

// Each level as it stands at the serve, and the four sprite images, compared
// pixel for pixel with the pictures in tests/golden/. When a picture differs,
// or when ZIZUVU_UPDATE_GOLDEN names a directory, the picture the code draws
// is written out (to that directory, else to golden-actual/ in the build
// directory): it is also the way to look at any level.

namespace zizuvu::test {
namespace {

std::filesystem::path OutputDirectory() {
  if (const char* dir = std::getenv("ZIZUVU_UPDATE_GOLDEN"); dir != nullptr && *dir != '\0') {
    return dir;
  }
  return std::filesystem::path(ZIZUVU_BINARY).parent_path() / "golden-actual";
}

void ExpectGolden(const std::string& name, const IndexedImage& actual) {
  const auto golden = std::filesystem::path(ZIZUVU_SOURCE_DIR) / "tests" / "golden" / name;
  IndexedImage expected;
  const bool readable = ReadPng(golden.string(), expected);
  const bool same = readable && expected.width == actual.width &&
                    expected.height == actual.height && expected.pixels == actual.pixels;
  if (!same || std::getenv("ZIZUVU_UPDATE_GOLDEN") != nullptr) {
    const auto dir = OutputDirectory();
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(WritePng((dir / name).string(), actual.width, actual.height, actual.pixels));
  }
  ASSERT_TRUE(readable) << golden << " is missing; the drawn picture is in " << OutputDirectory();
  ASSERT_EQ(expected.width, actual.width);
  ASSERT_EQ(expected.height, actual.height);
  int differing = 0;
  std::size_t first = 0;
  for (std::size_t i = 0; i < actual.pixels.size(); ++i) {
    if (expected.pixels[i] == actual.pixels[i]) continue;
    if (differing++ == 0) first = i;
  }
  EXPECT_EQ(differing, 0) << name << ": first at " << first % actual.width << ","
                          << first / actual.width << "; the drawn picture is in "
                          << OutputDirectory();
}

IndexedImage Capture(const Graphics& graph, int width, int height) {
  IndexedImage image{width, height, {}};
  for (int y = 0; y < height; ++y) {
    const auto row = graph.Pixels().subspan(static_cast<std::size_t>(y * Graphics::kWidth), width);
    image.pixels.insert(image.pixels.end(), row.begin(), row.end());
  }
  return image;
}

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
    ExpectGolden(LevelName(level), Capture(fixture.graph, Graphics::kWidth, Graphics::kHeight));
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
  ExpectGolden("sprites.png", Capture(graph, 290, 120));
}

}  // namespace
}  // namespace zizuvu::test
