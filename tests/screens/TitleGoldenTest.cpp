#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "game/Game.h"
#include "host/HeadlessHost.h"
#include "host/Png.h"
#include "platform/Machine.h"
#include "screens/Screens.h"

// The title screen as the player sees it when the demo is about to start,
// compared pixel for pixel with tests/golden/title.png. When it differs, or
// when ZIZUVU_UPDATE_GOLDEN names a directory, the drawn picture is written
// there (else to golden-actual/ beside the test program) to be looked at.

namespace zizuvu {
namespace {

std::filesystem::path OutputDirectory() {
  if (const char* dir = std::getenv("ZIZUVU_UPDATE_GOLDEN"); dir != nullptr && *dir != '\0')
    return dir;
  return std::filesystem::path(ZIZUVU_BINARY).parent_path() / "golden-actual";
}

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
    kTable[i - 1].name.copy(reinterpret_cast<char*>(entry.Name.data() + 1), 20);
    entry.Score = kTable[i - 1].score;
  }
  game.state.Score = 612;
  TitleScreen(game);
  ASSERT_TRUE(game.state.DemoMode);

  const std::string name = "title.png";
  const auto golden = std::filesystem::path(ZIZUVU_SOURCE_DIR) / "tests" / "golden" / name;
  const auto pixels = machine.graph.Pixels();
  IndexedImage expected;
  const bool readable = ReadPng(golden.string(), expected);
  const bool same =
      readable && expected.width == Graphics::kWidth && expected.height == Graphics::kHeight &&
      std::equal(pixels.begin(), pixels.end(), expected.pixels.begin(), expected.pixels.end());
  if (!same || std::getenv("ZIZUVU_UPDATE_GOLDEN") != nullptr) {
    std::filesystem::create_directories(OutputDirectory());
    EXPECT_TRUE(
        WritePng((OutputDirectory() / name).string(), Graphics::kWidth, Graphics::kHeight, pixels));
  }
  ASSERT_TRUE(readable) << golden << " is missing; the drawn picture is in " << OutputDirectory();
  EXPECT_TRUE(same) << "the title differs from " << golden << "; the drawn picture is in "
                    << OutputDirectory();
}

}  // namespace
}  // namespace zizuvu
