#include <gtest/gtest.h>

#include <string>

#include "../support/TestMachine.h"
#include "platform/Font8x8.h"

namespace zizuvu {
namespace {

constexpr int kBackground = 2;

void PaintBackground(test::GraphicsMachine& m) {
  m.graph.SetFillStyle(1, kBackground);
  m.graph.FloodFill(0, 0, 15);
}

bool GlyphBit(std::uint8_t character, int col, int row) {
  return (kFont8x8[character][row] & (0x80 >> col)) != 0;
}

struct SizeCase {
  int styleSize;  // what the game passes to SetTextStyle
  int scale;      // how large it draws
};

class TextSize : public ::testing::TestWithParam<SizeCase> {};

// Each character fills a cell of 8n x 8n pixels from (x, y), the next cell
// follows 8n pixels on, and only the glyph's own pixels take the colour.
TEST_P(TextSize, PaintsOnlyGlyphPixelsInCellsOfEightTimesTheSize) {
  const SizeCase c = GetParam();
  test::GraphicsMachine m;
  PaintBackground(m);
  m.graph.SetTextStyle(0, 0, c.styleSize);
  m.graph.SetColor(14);
  const std::string text = "Z@\x1B";
  const int x0 = 17, y0 = 23;
  m.graph.OutTextXY(x0, y0, text);

  const int n = c.scale;
  for (int y = y0 - 2; y < y0 + 8 * n + 2; ++y) {
    for (int x = x0 - 2; x < x0 + 8 * n * 3 + 2; ++x) {
      const int cell = (x - x0) / (8 * n);
      const bool inText = x >= x0 && y >= y0 && y < y0 + 8 * n && cell < 3;
      const bool ink = inText && GlyphBit(static_cast<std::uint8_t>(text[cell]),
                                          (x - x0) % (8 * n) / n, (y - y0) / n);
      ASSERT_EQ(m.At(x, y), ink ? 14 : kBackground)
          << "size " << c.styleSize << " at " << x << ", " << y;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, TextSize,
                         ::testing::Values(SizeCase{0, 1}, SizeCase{1, 1}, SizeCase{2, 2},
                                           SizeCase{3, 3}, SizeCase{5, 5}, SizeCase{7, 7}),
                         [](const auto& testCase) {
                           return "Size" + std::to_string(testCase.param.styleSize);
                         });

TEST(Text, FullBlockPaintsItsWholeCell) {
  test::GraphicsMachine m;
  PaintBackground(m);
  m.graph.SetColor(0);
  m.graph.SetTextStyle(0, 0, 2);
  m.graph.OutTextXY(100, 100, "\xDB");
  for (int y = 99; y <= 116; ++y) {
    for (int x = 99; x <= 116; ++x) {
      const bool inCell = x >= 100 && x < 116 && y >= 100 && y < 116;
      ASSERT_EQ(m.At(x, y), inCell ? 0 : kBackground) << x << ", " << y;
    }
  }
}

// The status panel erases its lines with 18 full blocks from x = 515, which
// reach x = 658: the part past the right edge is cut off and nothing wraps.
TEST(Text, IsCutPixelByPixelAtTheRightEdge) {
  test::GraphicsMachine m;
  PaintBackground(m);
  m.graph.SetColor(4);
  m.graph.OutTextXY(515, 100, std::string(18, '\xDB'));
  for (int y = 98; y < 110; ++y) {
    for (int x = 0; x < Graphics::kWidth; ++x) {
      const bool inRun = x >= 515 && y >= 100 && y < 108;
      ASSERT_EQ(m.At(x, y), inRun ? 4 : kBackground) << x << ", " << y;
    }
  }
}

TEST(Text, IsCutAtTheBottomAndLeftEdges) {
  test::GraphicsMachine m;
  m.graph.SetTextStyle(0, 0, 3);
  m.graph.OutTextXY(-12, 340, "\xDB\xDB");
  for (int y = 340; y < Graphics::kHeight; ++y) {
    for (int x = 0; x < 40; ++x)
      ASSERT_EQ(m.At(x, y), x < 36 ? 15 : 0) << x << ", " << y;
  }
  EXPECT_EQ(m.At(0, 339), 0);
  EXPECT_EQ(m.At(0, 0), 0);
  EXPECT_EQ(m.At(639, 0), 0);
}

TEST(Text, SetGraphModeReturnsToSizeOne) {
  test::GraphicsMachine m;
  m.graph.SetTextStyle(0, 0, 7);
  m.graph.SetGraphMode(1);
  m.graph.OutTextXY(0, 0, "\xDB");
  EXPECT_EQ(m.At(7, 7), 15);
  EXPECT_EQ(m.At(8, 0), 0);
  EXPECT_EQ(m.At(0, 8), 0);
}

}  // namespace
}  // namespace zizuvu
