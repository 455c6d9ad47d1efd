/*
 * Tests capturing a rectangle of the screen into a byte buffer and drawing it back, by copying or
 * by XOR. Images mostly come from drawing something, calling GetImage and then clearing the screen
 * with SetGraphMode, so what appears later comes from the buffer alone. A buffer starts with a
 * header holding width and height, each less one, followed by one byte per pixel, row by row; some
 * tests write those bytes by hand. The edge tests fix when an image is drawn whole, cut or left
 * out.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "../support/TestMachine.h"

namespace zizuvu {
namespace {

// An 11 x 11 image with a different colour in every pixel's low bits.
std::vector<std::uint8_t> PatternImage(test::GraphicsMachine& m) {
  // Colours run from 1 to 15 and are never 0, so a pixel that was not drawn cannot pass for one
  // that was. For example, (4, 3) gets 1 + 13 % 15 = 14.
  for (int y = 0; y < 11; ++y) {
    for (int x = 0; x < 11; ++x)
      m.graph.PutPixel(x, y, 1 + (x + 3 * y) % 15);
  }
  std::vector<std::uint8_t> image(Graphics::ImageSize(0, 0, 10, 10));
  m.graph.GetImage(0, 0, 10, 10, image);
  // Wipes the pattern from the screen and resets the drawing state; callers must set their colours
  // after this call.
  m.graph.SetGraphMode(1);
  return image;
}

TEST(Image, ImageSizeFitsTheRectangleWithBothCorners) {
  // Both corners are included, so this is 11 x 11 pixels, and swapping the corners must not
  // matter.
  const unsigned ball = Graphics::ImageSize(10, 5, 20, 15);
  EXPECT_EQ(Graphics::ImageSize(20, 15, 10, 5), ball);
  EXPECT_LT(Graphics::ImageSize(10, 5, 19, 15), ball);
  EXPECT_LT(Graphics::ImageSize(10, 5, 20, 14), ball);
  EXPECT_GE(ball, 11u * 11u / 2);  // at least four bits a pixel
}

// The largest rectangle a header can describe, 65536 x 65536, has 2^32
// pixels: its size must not wrap around to a few bytes.
TEST(Image, ImageSizeOfTheLargestHeaderDoesNotWrap) {
  EXPECT_EQ(Graphics::ImageSize(0, 0, 65535, 65535), 4 + (std::uint64_t{1} << 32));
}

// A crafted header that claims 65536 x 65536 pixels in a buffer of four bytes
// is an image too short for its size: nothing is drawn and no time is spent.
TEST(Image, PutImageRefusesAHeaderWhosePixelCountOverflows) {
  test::GraphicsMachine m;
  // Both header words are 0xFFFF, meaning 65536 each way. In 32 bits the pixel count would wrap to
  // 0 and the needed size to 4, exactly this buffer's length, so a length check would let it
  // through.
  const std::vector<std::uint8_t> crafted = {0xFF, 0xFF, 0xFF, 0xFF};
  const std::uint64_t before = m.machine.clock.Now();
  m.graph.PutImage(0, 0, crafted, CopyPut);
  EXPECT_EQ(m.machine.clock.Now(), before);
  EXPECT_TRUE(std::all_of(m.graph.Pixels().begin(), m.graph.Pixels().end(),
                          [](std::uint8_t pixel) { return pixel == 0; }));
}

TEST(Image, CopyPutReproducesTheCapturedRectangle) {
  test::GraphicsMachine m;
  const std::vector<std::uint8_t> image = PatternImage(m);
  m.graph.SetColor(7);
  // The frame lies one pixel outside the image's area of 200 to 210 by 100 to 110, so its corners
  // show whether the copy spills over.
  m.graph.Rectangle(199, 99, 211, 111);
  m.graph.PutImage(200, 100, image, CopyPut);
  for (int y = 0; y < 11; ++y) {
    for (int x = 0; x < 11; ++x)
      EXPECT_EQ(m.At(200 + x, 100 + y), 1 + (x + 3 * y) % 15);
  }
  EXPECT_EQ(m.At(199, 99), 7);
  EXPECT_EQ(m.At(211, 111), 7);
}

TEST(Image, XorPutTwiceRestoresTheScreen) {
  test::GraphicsMachine m;
  const std::vector<std::uint8_t> image = PatternImage(m);
  for (int y = 95; y < 120; ++y) {
    for (int x = 195; x < 220; ++x)
      m.graph.PutPixel(x, y, (x * 7 + y) % 16);
  }
  // A copy is needed because the drawing below changes the screen.
  const std::vector<std::uint8_t> before(m.graph.Pixels().begin(), m.graph.Pixels().end());

  m.graph.PutImage(200, 100, image, XORPut);
  for (int y = 0; y < 11; ++y) {
    for (int x = 0; x < 11; ++x) {
      // The background is worked out again from its formula. At the image's first pixel it is 1500
      // % 16 = 12, and 12 ^ 1 gives 13; the second put turns 13 back into 12.
      const int under = ((200 + x) * 7 + 100 + y) % 16;
      ASSERT_EQ(m.At(200 + x, 100 + y), under ^ (1 + (x + 3 * y) % 15));
    }
  }
  m.graph.PutImage(200, 100, image, XORPut);
  EXPECT_TRUE(std::equal(before.begin(), before.end(), m.graph.Pixels().begin()));
}

// XOR changes exactly the image's rectangle, whatever its width, also where
// its rows end at the screen's last bytes.
TEST(Image, XorPutChangesOnlyItsRectangleAtEveryWidth) {
  for (const int width : {1, 2, 7, 11, 15, 16, 17, 31, 33, 41, 61}) {
    // With 11 rows, y = 339 ends on the last row and 640 - width ends at the last column, so the
    // final byte written is the screen's last. From y = 345 only five rows fit.
    for (const auto& [x, y] : {std::pair{200, 100}, std::pair{640 - width, 339},
                               std::pair{640 - width, 345}, std::pair{0, 0}}) {
      SCOPED_TRACE("width " + std::to_string(width) + " at " + std::to_string(x) + "," +
                   std::to_string(y));
      test::GraphicsMachine m;
      std::vector<std::uint8_t> image(Graphics::ImageSize(0, 0, width - 1, 10));
      // These are the low bytes of width - 1 and height - 1. The high bytes stay zero, which is
      // enough for widths up to 61.
      image[0] = static_cast<std::uint8_t>(width - 1);
      image[2] = 10;
      // No image byte is 0, so XOR must change each pixel it covers and a skipped one shows.
      for (std::size_t i = Graphics::kImageHeader; i < image.size(); ++i)
        image[i] = static_cast<std::uint8_t>(1 + i % 15);
      for (int py = 0; py < Graphics::kHeight; ++py) {
        for (int px = 0; px < Graphics::kWidth; ++px)
          m.graph.PutPixel(px, py, (px * 7 + py) % 16);
      }
      std::vector<std::uint8_t> expected(m.graph.Pixels().begin(), m.graph.Pixels().end());
      // Rows below the screen are dropped; without this limit the index would run past the end of
      // the vector.
      for (int r = 0; r < 11 && y + r < Graphics::kHeight; ++r) {
        for (int c = 0; c < width; ++c) {
          expected[(y + r) * Graphics::kWidth + x + c] ^=
              image[Graphics::kImageHeader + r * width + c];
        }
      }
      m.graph.PutImage(x, y, image, XORPut);
      ASSERT_TRUE(std::equal(expected.begin(), expected.end(), m.graph.Pixels().begin()));
    }
  }
}

TEST(Image, GetImageReadsBlackOffTheScreen) {
  test::GraphicsMachine m;
  m.graph.SetColor(5);
  m.graph.Rectangle(630, 340, 639, 349);
  // The area is 21 x 21, but only its first 10 columns and 10 rows are on the screen. Image pixel
  // (9, 9) comes from (639, 349), while (10, 9) would come from x = 640 and reads black.
  std::vector<std::uint8_t> image(Graphics::ImageSize(630, 340, 650, 360));
  m.graph.GetImage(630, 340, 650, 360, image);
  m.graph.SetGraphMode(1);
  m.graph.PutImage(0, 0, image, CopyPut);
  EXPECT_EQ(m.At(0, 0), 5);
  EXPECT_EQ(m.At(9, 9), 5);
  EXPECT_EQ(m.At(10, 9), 0);
  EXPECT_EQ(m.At(9, 10), 0);
  EXPECT_EQ(m.At(20, 20), 0);
}

struct EdgeCase {
  const char* name;
  int x, y;
  int rowsDrawn;  // 0: the image is not drawn at all
};

class PutImageEdge : public ::testing::TestWithParam<EdgeCase> {};

TEST_P(PutImageEdge, FollowsTheEdgeRules) {
  const EdgeCase c = GetParam();
  test::GraphicsMachine m;
  // Outline and fill in the same colour make a solid 11 x 11 block, which is captured before the
  // screen is cleared.
  m.graph.SetColor(12);
  m.graph.Rectangle(0, 0, 10, 10);
  m.graph.SetFillStyle(1, 12);
  m.graph.FloodFill(5, 5, 12);
  std::vector<std::uint8_t> block(Graphics::ImageSize(0, 0, 10, 10));
  m.graph.GetImage(0, 0, 10, 10, block);
  m.graph.SetGraphMode(1);

  // On a black screen XOR leaves the image's own colour, so counting pixels of colour 12 counts
  // what was drawn.
  m.graph.PutImage(c.x, c.y, block, XORPut);
  int painted = 0;
  for (const std::uint8_t pixel : m.graph.Pixels())
    painted += pixel == 12;
  EXPECT_EQ(painted, 11 * c.rowsDrawn);
  if (c.rowsDrawn > 0) {
    EXPECT_EQ(m.At(c.x, c.y), 12);
    EXPECT_EQ(m.At(c.x + 10, c.y + c.rowsDrawn - 1), 12);
  }
}

// Crossing the left, top or right edge drops the whole image, while crossing the bottom only cuts
// rows. With 11 columns, x = 629 still fits and 630 does not; from y = 345 rows 345 to 349 remain,
// giving 55 pixels.
INSTANTIATE_TEST_SUITE_P(
    Edges, PutImageEdge,
    ::testing::Values(EdgeCase{"Inside", 300, 200, 11}, EdgeCase{"TopLeftCorner", 0, 0, 11},
                      EdgeCase{"BottomRightCorner", 629, 339, 11},
                      EdgeCase{"CrossesLeft", -1, 200, 0}, EdgeCase{"CrossesTop", 300, -1, 0},
                      EdgeCase{"CrossesRight", 630, 200, 0}, EdgeCase{"PastTheRight", 700, 200, 0},
                      EdgeCase{"CutAtTheBottom", 300, 345, 5}, EdgeCase{"LastRowOnly", 300, 349, 1},
                      EdgeCase{"BelowTheScreen", 300, 350, 0}),
    [](const ::testing::TestParamInfo<EdgeCase>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace zizuvu
