/*
 * Tests the text console: windows, colours, wrapping and scrolling. Each test writes through the
 * console and then looks at the cells of the whole screen, so it also sees what happens outside
 * the window. Window takes columns and rows counted from 1 with both corners included, while
 * cells, rows and the cursor are read back counted from 0; most expected positions are therefore
 * one less than the window's numbers.
 */
#include <gtest/gtest.h>

#include <string>

#include "../support/TestMachine.h"

namespace zizuvu {
namespace {

const TextScreen::Cell& CellAt(const test::TextMachine& m, int column, int row) {
  return m.console.Screen().At(column, row);
}

struct WindowCase {
  const char* name;
  int x1, y1, x2, y2;
  bool taken;
};

class ConsoleWindow : public ::testing::TestWithParam<WindowCase> {};

// A window that is empty or leaves the 80 x 25 screen is ignored: the old
// window stays and so does the cursor.
TEST_P(ConsoleWindow, IsTakenOnlyWhenItFitsTheScreen) {
  const WindowCase c = GetParam();
  test::TextMachine m;
  // Sets a known window and cursor first, so that the X written later shows which window is in
  // force.
  m.console.Window(15, 9, 55, 21);
  m.console.Write("ab");
  m.console.Window(c.x1, c.y1, c.x2, c.y2);
  m.console.Write("X");
  if (c.taken) {
    // A window that is taken puts the cursor in its top left corner, so X lands there.
    EXPECT_EQ(CellAt(m, c.x1 - 1, c.y1 - 1).character, 'X');
  } else {
    // An ignored one leaves the cursor after "ab", at column 16 of row 8.
    EXPECT_EQ(m.Row(8, 14, 16), "abX");
  }
}

INSTANTIATE_TEST_SUITE_P(Windows, ConsoleWindow,
                         ::testing::Values(WindowCase{"WholeScreen", 1, 1, 80, 25, true},
                                           WindowCase{"OneColumn", 5, 6, 5, 9, true},
                                           WindowCase{"EmptyAcross", 10, 5, 9, 8, false},
                                           WindowCase{"EmptyDown", 10, 5, 12, 4, false},
                                           WindowCase{"LeftOfTheScreen", 0, 5, 12, 8, false},
                                           WindowCase{"AboveTheScreen", 3, 0, 12, 8, false},
                                           WindowCase{"PastTheRight", 3, 5, 81, 8, false},
                                           WindowCase{"PastTheBottom", 3, 5, 12, 26, false}),
                         [](const ::testing::TestParamInfo<WindowCase>& p) {
                           return std::string(p.param.name);
                         });

TEST(Console, ClrScrFillsOnlyTheWindowInTheCurrentColours) {
  test::TextMachine m;
  m.console.Write(std::string(80 * 25, '.'));  // fills the screen; the last scroll blanks row 25
  m.console.TextBackground(1);
  m.console.TextColor(14);
  m.console.Window(15, 9, 55, 21);
  m.console.ClrScr();
  // Stops before the last row, which the scroll left blank and not dotted.
  for (int row = 0; row < 24; ++row) {
    for (int column = 0; column < 80; ++column) {
      const bool inside = column >= 14 && column <= 54 && row >= 8 && row <= 20;
      const TextScreen::Cell& cell = CellAt(m, column, row);
      ASSERT_EQ(cell.character, inside ? ' ' : '.') << column << ", " << row;
      // The background is the high digit and the foreground the low one: 1 and 14 give 0x1E. Cells
      // outside keep the starting 0x07.
      ASSERT_EQ(cell.attribute, inside ? 0x1E : 0x07) << column << ", " << row;
    }
  }
  EXPECT_EQ(m.console.Screen().cursorColumn, 14);
  EXPECT_EQ(m.console.Screen().cursorRow, 8);
}

TEST(Console, TextColoursTakeForegroundAndBackgroundModEight) {
  struct Case {
    int foreground, background, attribute;
  };
  // The attribute is background mod 8, times 16, plus foreground: 15 on 9 gives 1 * 16 + 15 =
  // 0x1F, and 0 on 15 gives 0x70.
  for (const Case c : {Case{14, 1, 0x1E}, Case{15, 9, 0x1F}, Case{0, 15, 0x70}, Case{7, 0, 0x07}}) {
    test::TextMachine m;
    m.console.TextColor(c.foreground);
    m.console.TextBackground(c.background);
    m.console.Write("x");
    EXPECT_EQ(CellAt(m, 0, 0).attribute, c.attribute) << c.foreground << " on " << c.background;
  }
}

TEST(Console, WritingWrapsAtTheWindowsRightEdge) {
  test::TextMachine m;
  m.console.Window(11, 3, 15, 6);
  m.console.Write("abcdefghij");
  EXPECT_EQ(m.Row(2, 9, 16), " abcde  ");
  EXPECT_EQ(m.Row(3, 9, 16), " fghij  ");
  // The window is five columns wide, so the tenth letter fills the second row. The cursor has
  // already moved on to the third, without waiting for another character.
  EXPECT_EQ(m.console.Screen().cursorColumn, 10);
  EXPECT_EQ(m.console.Screen().cursorRow, 4);
}

TEST(Console, CarriageReturnAndLineFeedMoveInsideTheWindow) {
  test::TextMachine m;
  m.console.Window(11, 3, 20, 6);
  m.console.Write("abc\rX");
  EXPECT_EQ(m.Row(2, 10, 12), "Xbc");
  // X left the cursor one column in, so Y lands there, a row below.
  m.console.Write("\nY");  // line feed keeps the column
  EXPECT_EQ(m.Row(3, 10, 12), " Y ");
  // The carriage return goes back to the window's left edge, column 10, and not to that of the
  // screen.
  m.console.Write("\r\nZ");
  EXPECT_EQ(m.Row(4, 10, 12), "Z  ");
}

TEST(Console, ThePastTheBottomRowScrollsOnlyTheWindow) {
  test::TextMachine m;
  // 80 characters fill the row exactly and leave the cursor on the next one, so nothing scrolls
  // yet.
  m.console.Write(std::string(80, '#'));  // row 1 of the screen, outside the window
  m.console.TextBackground(1);
  m.console.Window(3, 2, 6, 4);
  // Four lines in a window of three rows: the last line feed scrolls once and "1" is lost.
  m.console.Write("1\r\n2\r\n3\r\n4");
  EXPECT_EQ(m.Row(0, 0, 7), "########");
  EXPECT_EQ(m.Row(1, 0, 7), "  2     ");
  EXPECT_EQ(m.Row(2, 0, 7), "  3     ");
  EXPECT_EQ(m.Row(3, 0, 7), "  4     ");
  EXPECT_EQ(m.Row(4, 0, 7), "        ");
  EXPECT_EQ(CellAt(m, 3, 3).attribute, 0x17);  // the new row is blank in the current colours
  // The window covers columns 2 to 5, so column 6 is the first one outside and keeps its old
  // colours.
  EXPECT_EQ(CellAt(m, 6, 3).attribute, 0x07);
}

TEST(Console, WrappingOnTheBottomRowScrolls) {
  test::TextMachine m;
  m.console.Window(1, 1, 3, 2);
  // Six letters fill the 3 x 2 window, and "f" in the last cell moves "def" up, leaving the bottom
  // row free for "g".
  m.console.Write("abcdefg");
  EXPECT_EQ(m.Row(0, 0, 3), "def ");
  EXPECT_EQ(m.Row(1, 0, 3), "g   ");
}

}  // namespace
}  // namespace zizuvu
