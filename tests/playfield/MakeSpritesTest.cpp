/*
 * Checks the image buffers that MakeSprites fills when the fixture is constructed. Sizes and
 * headers come first, then each picture is compared pixel by pixel with a rule computed from
 * column and row. Further tests check the screen and drawing state left behind, and how the images
 * combine with the screen under XOR. The last test forces an allocation to fail and expects the
 * program to stop with an error message.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "PlayfieldFixture.h"
#include "platform/ProgramExit.h"
#include "playfield/AllocateImage.h"

namespace zizuvu::test {
namespace {

#if defined(__SANITIZE_ADDRESS__)  // GCC
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)  // clang
// In clang the macro gives 0 or 1, so its value has to be used: being defined does not yet mean
// that the sanitizer is on.
constexpr bool kAddressSanitizer = __has_feature(address_sanitizer);
#else
constexpr bool kAddressSanitizer = false;
#endif

TEST(MakeSprites, BuffersHaveTheirImageSizes) {
  PlayfieldGame fixture;
  const GameState& state = fixture.game.state;
  // The buffer is held by reference, not copied, so that the second loop can recognise the pause
  // background by its address. Its size equals the pause image's, so the size could not tell them
  // apart.
  struct Case {
    const char* name;
    const std::vector<std::uint8_t>& buffer;
    int width, height;
  };
  const Case cases[] = {{"ball", state.BallImage, 11, 11},
                        {"brick", state.BrickImage, 41, 11},
                        {"paddle", state.PaddleImage, 61, 11},
                        {"pause", state.PauseImage, 101, 101},
                        {"pause background", state.PauseBackground, 101, 101}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // ImageSize takes inclusive corners, hence the last column and row: an 11 x 11 ball is asked
    // for as 0, 0, 10, 10.
    EXPECT_EQ(c.buffer.size(), Graphics::ImageSize(0, 0, c.width - 1, c.height - 1));
  }
  for (const Case& c : cases) {
    if (&c.buffer == &state.PauseBackground) continue;  // never captured
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ImageWidth(c.buffer), c.width);
    EXPECT_EQ(ImageHeight(c.buffer), c.height);
  }
}

TEST(MakeSprites, BallIsAYellowDiamondWithBlackCorners) {
  PlayfieldGame fixture;
  const auto& ball = fixture.game.state.BallImage;
  int yellow = 0;
  for (int r = 0; r < 11; ++r) {
    for (int c = 0; c < 11; ++c) {
      // The diamond is every pixel at most 5 steps from the middle (5, 5), counted along columns
      // and rows. Its rows hold 1, 3, 5, 7, 9, 11, 9, 7, 5, 3 and 1 pixels, which gives the 61
      // below.
      const bool inside = std::abs(c - 5) + std::abs(r - 5) <= 5;
      EXPECT_EQ(ImagePixel(ball, c, r), inside ? 14 : 0) << c << "," << r;
      yellow += ImagePixel(ball, c, r) == 14;
    }
  }
  EXPECT_EQ(yellow, 61);
}

TEST(MakeSprites, BrickIsAllLightRed) {
  PlayfieldGame fixture;
  const auto& brick = fixture.game.state.BrickImage;
  for (int r = 0; r < 11; ++r) {
    for (int c = 0; c < 41; ++c)
      EXPECT_EQ(ImagePixel(brick, c, r), 12) << c << "," << r;
  }
}

TEST(MakeSprites, PaddleIsWhiteWithBlackMiddleLineAndCyanHatchingBelow) {
  PlayfieldGame fixture;
  const auto& paddle = fixture.game.state.PaddleImage;
  for (int r = 0; r < 8; ++r) {
    for (int c = 0; c < 61; ++c) {
      const bool line = r == 5 && c >= 5 && c <= 55;
      EXPECT_EQ(ImagePixel(paddle, c, r), line ? 0 : 15) << c << "," << r;
    }
  }
  for (int r = 8; r <= 10; ++r) {
    int cyan = 0;
    for (int c = 0; c < 61; ++c) {
      const int colour = ImagePixel(paddle, c, r);
      EXPECT_TRUE(colour == 15 || colour == 11) << c << "," << r << "=" << colour;
      cyan += colour == 11;
    }
    // This bound only asks that each of the three rows is hatched; the checks below pin exact
    // pixels at the ends of the strokes.
    EXPECT_GE(cyan, 20) << "row " << r;
  }
  // Stroke i runs from screen (2i, 18) to (2i + 4, 20); the box starts at (10, 10).
  for (int i = 1; i <= 35; ++i) {
    // Strokes 1 to 4 begin left of the box. Stroke 5 begins at screen column 10, which is image
    // column 0, and stroke 35 at 70, which is column 60, the last one.
    if (2 * i >= 10) {
      EXPECT_EQ(ImagePixel(paddle, 2 * i - 10, 8), 11) << "stroke " << i;
    }
    if (2 * i + 4 <= 70) {
      EXPECT_EQ(ImagePixel(paddle, 2 * i + 4 - 10, 10), 11) << "stroke " << i;
    }
  }
}

TEST(MakeSprites, PausePanelHasFrameWhiteInsideAndThreeTextLines) {
  PlayfieldGame fixture;
  const auto& pause = fixture.game.state.PauseImage;
  for (int i = 0; i <= 100; ++i) {
    EXPECT_EQ(ImagePixel(pause, i, 0), 13);
    EXPECT_EQ(ImagePixel(pause, i, 100), 13);
    EXPECT_EQ(ImagePixel(pause, 0, i), 13);
    EXPECT_EQ(ImagePixel(pause, 100, i), 13);
  }
  struct Line {
    int col, row;
    std::string_view text;
  };
  // Cells: columns 25-64 rows 10-17, 10-65 rows 40-47, 10-57 rows 70-77.
  const Line lines[] = {{25, 10, "PAUSE"}, {10, 40, "\x1A Right"}, {10, 70, "\x1B Left"}};
  // Gives MismatchInText the pixel reader it expects, so the same text check serves image buffers
  // here and the screen in other tests.
  const auto at = [&](int c, int r) { return ImagePixel(pause, c, r); };
  for (const Line& line : lines) {
    EXPECT_EQ(MismatchInText(at, line.col, line.row, line.text, 1, 13, 15), "") << line.text;
  }
  // Everything inside the frame and outside the text cells is white.
  const auto inText = [&](int c, int r) {
    for (const Line& line : lines) {
      const int width = 8 * static_cast<int>(line.text.size());
      if (c >= line.col && c < line.col + width && r >= line.row && r < line.row + 8) return true;
    }
    return false;
  };
  for (int r = 1; r < 100; ++r) {
    for (int c = 1; c < 100; ++c) {
      if (!inText(c, r)) {
        EXPECT_EQ(ImagePixel(pause, c, r), 15) << c << "," << r;
      }
    }
  }
}

TEST(MakeSprites, LeavesABlackScreenAndTheDefaultDrawingState) {
  PlayfieldGame fixture;
  // The sprites are drawn on the screen before they are captured, so the pixels must be black
  // again by the time the fixture is ready.
  for (const std::uint8_t pixel : fixture.graph.Pixels())
    ASSERT_EQ(pixel, 0);
  EXPECT_EQ(fixture.graph.Color(), 15);
  EXPECT_EQ(fixture.graph.FillColor(), 15);
  EXPECT_EQ(fixture.graph.TextSize(), 1);
}

TEST(MakeSprites, PutsOfTheImagesFollowTheXorRules) {
  PlayfieldGame fixture;
  Graphics& graph = fixture.graph;
  const GameState& state = fixture.game.state;
  const auto blank = fixture.Screen();

  graph.PutImage(300, 200, state.BallImage, XORPut);
  EXPECT_EQ(fixture.At(305, 205), 14);
  // The corners lie outside the diamond and hold 0 in the image; XOR with 0 leaves the screen as
  // it was.
  for (const auto& [x, y] : {std::pair{300, 200}, {310, 200}, {300, 210}, {310, 210}}) {
    EXPECT_EQ(fixture.At(x, y), 0);
  }
  // A second XOR put at the same place cancels the first, which is how a sprite is erased without
  // saving what lay under it.
  graph.PutImage(300, 200, state.BallImage, XORPut);
  EXPECT_EQ(fixture.Screen(), blank);

  // Over white the ball shows blue, over a brick colour 2; a brick put twice is gone.
  graph.SetColor(15);
  graph.Line(0, 50, 639, 50);
  graph.PutImage(100, 45, state.BallImage, XORPut);
  // The ball's middle is at (105, 50), on the white line: 14 XOR 15 is 1.
  EXPECT_EQ(fixture.At(105, 50), 1);
  graph.PutImage(200, 100, state.BrickImage, XORPut);
  graph.PutImage(195, 95, state.BallImage, XORPut);
  // The ball's middle falls on the brick's top-left corner: 14 XOR 12 is 2.
  EXPECT_EQ(fixture.At(200, 100), 2);
  graph.PutImage(195, 95, state.BallImage, XORPut);
  graph.PutImage(200, 100, state.BrickImage, XORPut);
  for (int y = 100; y <= 110; ++y) {
    for (int x = 200; x <= 240; ++x)
      EXPECT_EQ(fixture.At(x, y), 0);
  }
}

TEST(MakeSprites, AllocationFailureStopsWithRunTimeError203) {
  if (kAddressSanitizer) GTEST_SKIP() << "AddressSanitizer stops at an allocation this large";
  PlayfieldGame fixture;
  std::vector<std::uint8_t> buffer;
  try {
    // A request for 2^60 bytes is far beyond what an allocator can supply. If the call returned,
    // FAIL would end the test here, so the checks of the output run only after the expected exit.
    AllocateImage(fixture.game, buffer, std::size_t{1} << 60);
    FAIL() << "no stop";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.code, 203);
  }
  // Searching backwards from position 0 can match only at the very start, so this tests a prefix.
  // The text between it and the closing full stop is left open.
  EXPECT_EQ(fixture.host.Output().rfind("Runtime error 203 at ", 0), 0u) << fixture.host.Output();
  EXPECT_TRUE(fixture.host.Output().ends_with(".\r\n"));
}

}  // namespace
}  // namespace zizuvu::test
