/*
 * Checks the text drawn at the right of the playfield and the demo label below it. The fixture
 * paints the panel area white, so that both the black cells of a text and the black run erased
 * behind it can be told from untouched screen. The tests set level, score and ships in the game
 * state, call a drawing function and compare pixels, then look at the colour, text size and score
 * text it leaves behind.
 */
#include <gtest/gtest.h>

#include <string>

#include "PlayfieldFixture.h"

namespace zizuvu::test {
namespace {

// A serve's panel for level 17, the largest score and the third ship, drawn
// over white so that the erase runs show.
struct PanelFixture : PlayfieldGame {
  PanelFixture() {
    graph.SetGraphMode(1);
    graph.SetColor(15);
    for (int y = 40; y <= 170; ++y)
      graph.Line(511, y, 639, y);
    // The score is 36 bricks for each of 17 levels, 612. One ship left is shown as the third,
    // because the panel shows 4 minus the ships left.
    game.state.Level = 17;
    game.state.Score = 612;
    game.state.Ships = 1;
  }
  std::function<int(int, int)> Pixel() const {
    // The lambda holds the fixture's address, so it may be used only while the fixture lives.
    return [this](int x, int y) { return At(x, y); };
  }
};

TEST(StatusPanel, WritesLevelScoreAndShipOverTheirEraseRuns) {
  PanelFixture fixture;
  DrawStatusPanel(fixture.game);
  struct Line {
    int y;
    std::string_view text;
    int colour;
    int eraseEnd;
  };
  // The widest texts of play end at x = 578, 594 and 570, inside their runs.
  const Line lines[] = {
      {50, "Level 17", 6, 626}, {100, "Score: 612", 13, 618}, {150, "Ship: 3", 5, 594}};
  for (const Line& line : lines) {
    SCOPED_TRACE(line.text);
    EXPECT_EQ(MismatchInText(fixture.Pixel(), 515, line.y, line.text, 1, line.colour, 0), "");
    for (int y = line.y; y < line.y + 8; ++y) {
      for (int x = 515 + 8 * static_cast<int>(line.text.size()); x <= line.eraseEnd; ++x) {
        ASSERT_EQ(fixture.At(x, y), 0) << x << "," << y;
      }
      // The pixels just outside the run must still be white, which pins both ends of the erasing.
      EXPECT_EQ(fixture.At(line.eraseEnd + 1, y), 15);
      EXPECT_EQ(fixture.At(514, y), 15);
    }
  }
  EXPECT_EQ(fixture.game.state.ScoreText.View(), "612");
  // The colour left is the score line's 13, not the ship line's 5.
  EXPECT_EQ(fixture.graph.Color(), 13);
}

TEST(StatusPanel, ShipNumberCountsBallsFromOne) {
  PanelFixture fixture;
  // The same panel is redrawn for each count, so the old digit must be fully covered by the new
  // one.
  for (int ships : {3, 2, 1}) {
    fixture.game.state.Ships = static_cast<std::int16_t>(ships);
    DrawStatusPanel(fixture.game);
    const std::string text = "Ship: " + std::to_string(4 - ships);
    EXPECT_EQ(MismatchInText(fixture.Pixel(), 515, 150, text, 1, 5, 0), "") << ships;
  }
}

TEST(StatusPanel, DrawScoreChangesOnlyTheScoreLine) {
  PanelFixture fixture;
  // Going from 99 to 100 adds a digit, so the text grows by one cell between the two drawings.
  fixture.game.state.Score = 99;
  DrawStatusPanel(fixture.game);
  const auto before = fixture.Screen();
  fixture.game.state.Score = 100;
  DrawScore(fixture.game);

  EXPECT_EQ(MismatchInText(fixture.Pixel(), 515, 100, "Score: 100", 1, 13, 0), "");
  // The run of 18 blocks reaches past the screen's right edge.
  for (int y = 100; y < 108; ++y) {
    // "Score: 100" ends at x = 594. The panel's own run stopped at 618, so columns 619 to 639 were
    // still white until DrawScore's longer run, which would end at 658, covered them.
    for (int x = 595; x <= 639; ++x)
      ASSERT_EQ(fixture.At(x, y), 0) << x << "," << y;
  }
  const auto after = fixture.Screen();
  for (int y = 0; y < Graphics::kHeight; ++y) {
    if (y >= 100 && y < 108) continue;
    for (int x = 0; x < Graphics::kWidth; ++x) {
      ASSERT_EQ(after[y * Graphics::kWidth + x], before[y * Graphics::kWidth + x]) << x << "," << y;
    }
  }
  // ScoreText depends on who drew last: DrawStatusPanel leaves the bare number in it, DrawScore
  // the whole line.
  EXPECT_EQ(fixture.game.state.ScoreText.View(), "Score: 100");
  EXPECT_EQ(fixture.graph.Color(), 13);
}

TEST(StatusPanel, DemoLabelIsLargeYellowUnderThePlayfield) {
  PanelFixture fixture;
  DrawDemoLabel(fixture.game);
  // At size 2 the ten characters take 160 x 16 pixels, rows 332 to 347, below the side walls' end
  // at 319.
  EXPECT_EQ(MismatchInText(fixture.Pixel(), 164, 332, "-- DEMO --", 2, 14, 0), "");
  EXPECT_EQ(fixture.graph.TextSize(), 1);
  EXPECT_EQ(fixture.graph.Color(), 14);
}

}  // namespace
}  // namespace zizuvu::test
