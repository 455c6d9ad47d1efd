/*
 * Tests how the 640 x 350 picture gets into a window: where it is placed, which column the pointer
 * is over, how large the window starts and which window pixels the scaler writes. The first three
 * tests are tables of plain function calls. The scaler tests share a fixture that draws a picture
 * of colour numbers into a window-sized buffer; Configure sets the placement and palette before
 * Target and Draw are used.
 */
#ifdef ZIZUVU_HAS_WINDOW

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "host/sdl/Scaler.h"
#include "host/sdl/Viewport.h"

namespace zizuvu {
namespace {

TEST(WindowViewport, FitsThePictureForEachWindowAndScaleMode) {
  struct Case {
    int width, height;
    ScaleMode mode;
    Viewport expected;
  };
  // Sharp keeps 4:3 and centres the rest: 1080 rows allow 1440 columns, so x is (1920 - 1440) / 2
  // = 240. Integer repeats columns n times and rows n * 48/35 times, rounded: 2 gives 3, and 3
  // gives 4. At 1280 x 1024 two across would need 3 * 350 = 1050 rows, so it drops to one and sits
  // at (320, 337).
  const Case cases[] = {
      {640, 480, ScaleMode::Sharp, {0, 0, 640, 480}},
      {1280, 960, ScaleMode::Sharp, {0, 0, 1280, 960}},
      {1920, 1080, ScaleMode::Sharp, {240, 0, 1440, 1080}},  // pillarbox
      {800, 800, ScaleMode::Sharp, {0, 100, 800, 600}},      // letterbox
      {321, 241, ScaleMode::Sharp, {0, 0, 321, 240}},
      {1920, 1080, ScaleMode::Stretch, {0, 0, 1920, 1080}},
      {640, 480, ScaleMode::Stretch, {0, 0, 640, 480}},
      // Whole repeats, rows 48/35 times as often as columns, rounded.
      {640, 480, ScaleMode::Integer, {0, 65, 640, 350}},
      {1280, 1050, ScaleMode::Integer, {0, 0, 1280, 1050}},
      {1920, 1080, ScaleMode::Integer, {320, 15, 1280, 1050}},
      {2560, 1440, ScaleMode::Integer, {320, 20, 1920, 1400}},
      {1280, 1024, ScaleMode::Integer, {320, 337, 640, 350}},
      // Smaller than the picture: scaled down as sharp does.
      {500, 300, ScaleMode::Integer, {50, 0, 400, 300}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FitPicture(c.width, c.height, c.mode), c.expected)
        << c.width << "x" << c.height << " mode " << static_cast<int>(c.mode);
  }
}

TEST(WindowViewport, ThePointerMapsToThePictureColumnUnderIt) {
  struct Case {
    Viewport picture;
    int x, column;
  };
  // The column is (x - left edge) * 640 / width, rounded down and held to 0..639. In the
  // pillarboxed picture x 960 gives 720 * 640 / 1440 = 320, while 239 and 1680 lie just outside
  // and give the end columns.
  const Case cases[] = {
      {{0, 0, 640, 480}, 0, 0},          {{0, 0, 640, 480}, 639, 639},
      {{0, 0, 640, 480}, 320, 320},      {{240, 0, 1440, 1080}, 240, 0},  // pillarbox
      {{240, 0, 1440, 1080}, 239, 0},    {{240, 0, 1440, 1080}, 960, 320},
      {{240, 0, 1440, 1080}, 1679, 639}, {{240, 0, 1440, 1080}, 1680, 639},
      {{240, 0, 1440, 1080}, 1919, 639}, {{87, 0, 466, 350}, 87 + 233, 320},
      {{320, 15, 1280, 1050}, 322, 1},   {{320, 15, 1280, 1050}, 321, 0},  // integer, 2 across
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PictureColumnAt(c.picture, c.x), c.column)
        << "x " << c.x << " in a picture at " << c.picture.x << " of width " << c.picture.width;
  }
}

TEST(WindowViewport, DefaultSizeIsTheLargest4By3ThatFits85PercentOfTheDesktop) {
  struct Case {
    int desktopWidth, desktopHeight;
    WindowSize expected;
  };
  // Both sides stay whole multiples of 4 and 3. For 1024 x 768, 85 percent is 870 x 652, which
  // holds 217 units: 868 x 651. The 300 x 200 desktop shows the lower limit, 320 x 240, which
  // holds even when the desktop is smaller.
  for (const Case& c :
       {Case{1024, 768, {868, 651}}, Case{1024, 740, {836, 627}}, Case{1366, 768, {868, 651}},
        Case{1280, 1024, {1088, 816}}, Case{1920, 1080, {1224, 918}},
        Case{1920, 1440, {1632, 1224}}, Case{3840, 2160, {2448, 1836}}, Case{800, 600, {680, 510}},
        Case{300, 200, {320, 240}}}) {
    EXPECT_EQ(DefaultWindowSize(c.desktopWidth, c.desktopHeight), c.expected)
        << c.desktopWidth << "x" << c.desktopHeight;
  }
}

// The smallest rectangle holding every point added.
struct Box {
  // Starts inside out, so the first point added sets all four sides; x2 still at -1 means that no
  // point came.
  int x1 = 1 << 30, y1 = 1 << 30, x2 = -1, y2 = -1;
  void Add(int x, int y) {
    x1 = std::min(x1, x);
    y1 = std::min(y1, y);
    x2 = std::max(x2, x);
    y2 = std::max(y2, y);
  }
  Viewport AsViewport() const {
    // The corners are inclusive, hence the + 1: a single point gives a 1 x 1 viewport.
    return x2 < 0 ? Viewport{} : Viewport{x1, y1, x2 - x1 + 1, y2 - y1 + 1};
  }
};

class WindowScaler : public ::testing::Test {
 protected:
  // Gives the 16 colours distinct opaque values, so a window pixel can be traced back to its
  // colour number, and a value outside the palette must be a blend or an unwritten pixel.
  WindowScaler() {
    for (int i = 0; i < 16; ++i)
      palette[i] = 0xFF000000u | static_cast<std::uint32_t>(i * 16);
  }
  // The picture drawn whole into a buffer the size of the window.
  std::vector<std::uint32_t> DrawAll(Viewport where, int windowWidth, int windowHeight) {
    scaler.Configure(where, palette);
    // The filler 7 is not in the palette, so a pixel that Draw leaves out stays recognisable.
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(windowWidth * windowHeight), 7);
    scaler.Draw(picture, scaler.Target({0, 0, 639, 349}), pixels.data(), windowWidth);
    return pixels;
  }

  std::array<std::uint32_t, 16> palette{};
  std::vector<std::uint8_t> picture = std::vector<std::uint8_t>(640 * 350, 0);
  Scaler scaler;
};

TEST_F(WindowScaler, IntegerModeRepeatsEveryPixelExactly) {
  picture[10 * 640 + 20] = 12;
  const auto pixels = DrawAll({0, 0, 1280, 1050}, 1280, 1050);
  // Pixel (20, 10) becomes a block of 2 x 3 window pixels, and nothing else is touched.
  int lit = 0;
  for (int y = 0; y < 1050; ++y) {
    for (int x = 0; x < 1280; ++x) {
      if (pixels[y * 1280 + x] == palette[12]) {
        ++lit;
        EXPECT_TRUE(x >= 40 && x < 42 && y >= 30 && y < 33) << x << "," << y;
      } else {
        // Expecting colour 0 here also proves that the pixel was written, as it would otherwise
        // still hold 7.
        EXPECT_EQ(pixels[y * 1280 + x], palette[0]);
      }
    }
  }
  EXPECT_EQ(lit, 6);
}

TEST_F(WindowScaler, SharpModeBlendsOnlyAtTheSeams) {
  // Left half white, right half black: at 1440 across (2.25 per pixel) only
  // the one or two columns at the seam are blended.
  for (int y = 0; y < 350; ++y) {
    for (int x = 0; x < 320; ++x)
      picture[y * 640 + x] = 15;
  }
  const auto pixels = DrawAll({0, 0, 1440, 1080}, 1440, 1080);
  int blended = 0;
  for (int x = 0; x < 1440; ++x) {
    // Any row would do: the picture is the same in each, so blending between rows changes nothing.
    const std::uint32_t p = pixels[500 * 1440 + x];
    if (p != palette[15] && p != palette[0]) ++blended;
    if (x < 710) {
      EXPECT_EQ(p, palette[15]) << x;
    }
    if (x > 730) {
      EXPECT_EQ(p, palette[0]) << x;
    }
  }
  // The seam falls at 320 * 2.25 = 720. At least one blended column is required, so plain pixel
  // repetition would fail too.
  EXPECT_GE(blended, 1);
  EXPECT_LE(blended, 2);
}

TEST_F(WindowScaler, ChangedRectangleMapsToTheWindowPixelsItTouches) {
  const Viewport where{240, 0, 1440, 1080};
  scaler.Configure(where, palette);
  EXPECT_EQ(scaler.Target({0, 0, 639, 349}), where);
  // A rectangle's target is exactly the part of the window that changes when
  // the rectangle's pixels change, seams with its neighbours included.
  for (const Rect rect : {Rect{100, 100, 110, 110}, Rect{639, 349, 639, 349}, Rect{0, 0, 0, 0},
                          Rect{320, 7, 321, 200}}) {
    const Viewport target = scaler.Target(rect);
    // The picture is all colour 0 here, so the comparison with the second drawing finds just what
    // this rectangle changed.
    const auto before = DrawAll(where, 1920, 1080);
    for (int y = rect.y1; y <= rect.y2; ++y) {
      for (int x = rect.x1; x <= rect.x2; ++x)
        picture[y * 640 + x] = 9;
    }
    const auto after = DrawAll(where, 1920, 1080);
    Box changed;
    for (int y = 0; y < 1080; ++y) {
      for (int x = 0; x < 1920; ++x) {
        if (before[y * 1920 + x] != after[y * 1920 + x]) changed.Add(x, y);
      }
    }
    EXPECT_EQ(target, changed.AsViewport()) << rect.x1 << "," << rect.y1;
    // Blank again, so that the next rectangle, and the single pixel set after the loop, start from
    // an empty picture.
    std::fill(picture.begin(), picture.end(), 0);
  }
  // Drawing just that rectangle changes nothing outside it.
  std::vector<std::uint32_t> pixels(1920 * 1080, 7);
  picture[105 * 640 + 105] = 9;
  // The scaler still has the placement from the last DrawAll, so no new Configure is needed.
  const Viewport target = scaler.Target({100, 100, 110, 110});
  scaler.Draw(picture, target, pixels.data(), 1920);
  for (int y = 0; y < 1080; ++y) {
    for (int x = 0; x < 1920; ++x) {
      const bool inside = x >= target.x && x < target.x + target.width && y >= target.y &&
                          y < target.y + target.height;
      if (!inside) {
        ASSERT_EQ(pixels[y * 1920 + x], 7u) << x << "," << y;
      }
    }
  }
  // Pixel (105, 105) sits at 240 + 105.5 * 2.25 across and 105.5 * 3.086 down.
  EXPECT_EQ(pixels[325 * 1920 + 477], palette[9]);
}

}  // namespace
}  // namespace zizuvu

#endif  // ZIZUVU_HAS_WINDOW
