#include "host/media/ScreenRender.h"

#include <gtest/gtest.h>

#include "platform/Font8x8.h"
#include "platform/Machine.h"
#include "platform/TextScreen.h"
#include "support/HeadlessHost.h"

namespace zizuvu {
namespace {

// Starts filled with 99, which is none of the 16 colours, so a pixel that RenderText left out
// shows up in a check for values below 16.
struct TextPicture {
  explicit TextPicture(const TextScreen& text, bool cursor = false)
      : pixels(kPictureWidth * kPictureHeight, 99) {
    RenderText(text, cursor, pixels);
  }
  int At(int x, int y) const { return pixels[y * kPictureWidth + x]; }
  std::vector<std::uint8_t> pixels;
};

TEST(ScreenRender, TextCellsAreEightByFourteenInTheirAttributeColours) {
  TextScreen text;
  text.At(3, 2) = {'A', 0x1E};    // yellow on blue
  text.At(79, 24) = {219, 0xC4};  // full block, red; the blink bit is no colour
  const TextPicture picture(text);

  // Every pixel of the cell shows the glyph row the row map picks.
  for (int y = 0; y < kCellHeight; ++y) {
    // The top bit is the leftmost pixel. Attribute 0x1E has the text colour 14 in its low half and
    // the background 1 in its high half.
    const std::uint8_t bits = kFont8x8['A'][kGlyphRowOfCellRow[y]];
    for (int x = 0; x < kCellWidth; ++x) {
      EXPECT_EQ(picture.At(3 * 8 + x, 2 * 14 + y), (bits & (0x80 >> x)) ? 14 : 1) << x << "," << y;
    }
  }
  // The last cell covers x 632..639 and y 336..349, so these two are its opposite corners.
  EXPECT_EQ(picture.At(639, 349), 4);
  EXPECT_EQ(picture.At(632, 336), 4);
  EXPECT_EQ(picture.At(631, 336), 0);  // a blank cell, light grey on black
  for (int v : picture.pixels)
    EXPECT_LT(v, 16);
}

TEST(ScreenRender, TheRowMapShowsEveryGlyphRowInOrder) {
  // Steps of 0 or 1 from glyph row 0 to 7 mean that the 14 cell rows leave none of the 8 glyph
  // rows out.
  for (int y = 1; y < kCellHeight; ++y) {
    EXPECT_GE(kGlyphRowOfCellRow[y], kGlyphRowOfCellRow[y - 1]);
    EXPECT_LE(kGlyphRowOfCellRow[y], kGlyphRowOfCellRow[y - 1] + 1);
  }
  EXPECT_EQ(kGlyphRowOfCellRow[0], 0);
  EXPECT_EQ(kGlyphRowOfCellRow[kCellHeight - 1], 7);
}

TEST(ScreenRender, BoxLinesJoinAcrossCells) {
  // A double vertical line (186) in three cells one above the other, and a
  // double horizontal line (205) in cells side by side.
  TextScreen text;
  for (int row = 5; row <= 7; ++row)
    text.At(10, row) = {186, 0x0F};
  for (int column = 20; column <= 22; ++column)
    text.At(column, 5) = {205, 0x0F};
  const TextPicture picture(text);
  for (int x = 80; x < 88; ++x) {
    if (picture.At(x, 5 * 14) != 15) continue;
    for (int y = 5 * 14; y < 8 * 14; ++y)
      EXPECT_EQ(picture.At(x, y), 15) << x << "," << y;
  }
  // Counts the rows that hold a line, since the loop alone would also pass on an empty picture.
  int joined = 0;
  for (int y = 5 * 14; y < 6 * 14; ++y) {
    if (picture.At(160, y) != 15) continue;
    ++joined;
    for (int x = 160; x < 23 * 8; ++x)
      EXPECT_EQ(picture.At(x, y), 15) << x << "," << y;
  }
  EXPECT_GT(joined, 0);
}

TEST(ScreenRender, TheCursorIsAnUnderlineOnItsCellsLastTwoRows) {
  TextScreen text;
  text.At(5, 3) = {' ', 0x1E};
  text.cursorColumn = 5;
  text.cursorRow = 3;
  const TextPicture hidden(text, false);
  const TextPicture shown(text, true);
  for (int y = 3 * 14; y < 4 * 14; ++y) {
    // The cell covers y 42..55, so the cursor is on rows 54 and 55, in the text colour 14.
    for (int x = 40; x < 48; ++x) {
      EXPECT_EQ(hidden.At(x, y), 1);
      EXPECT_EQ(shown.At(x, y), y >= 4 * 14 - 2 ? 14 : 1) << x << "," << y;
    }
  }
}

TEST(ScreenRender, GraphicsModeShowsTheGraphicsScreen) {
  HeadlessHost host;
  Machine machine{host};
  machine.graph.InitGraph();
  machine.graph.PutPixel(0, 0, 12);
  machine.graph.PutPixel(639, 349, 9);
  ASSERT_EQ(machine.video, VideoMode::Graphics);
  // The cursor is asked for, yet the picture must equal the graphics pixels exactly.
  const auto picture = RenderScreen(machine, true);
  ASSERT_EQ(picture.size(), static_cast<std::size_t>(kPictureWidth * kPictureHeight));
  EXPECT_TRUE(std::equal(picture.begin(), picture.end(), machine.graph.Pixels().begin()));
  EXPECT_EQ(picture[0], 12);
  EXPECT_EQ(picture.back(), 9);
}

TEST(ScreenRender, TextModeShowsTheConsole) {
  HeadlessHost host;
  Machine machine{host};
  machine.console.TextColor(14);
  machine.console.TextBackground(1);
  machine.console.Write("Hi");
  ASSERT_EQ(machine.video, VideoMode::Text);
  const auto picture = RenderScreen(machine, false);
  TextPicture expected(machine.console.Screen());
  EXPECT_EQ(picture, expected.pixels);
  EXPECT_EQ(picture[13 * kPictureWidth + 0], 1);  // the H's cell, background row
}

}  // namespace
}  // namespace zizuvu
