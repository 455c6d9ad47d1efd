/*
 * Checks how graphics mode is entered, left and re-entered, and what drawing does in each state.
 * Some tests look at the screen and the machine's video mode after a switch; others run calls that
 * must stop the program, with ExitCodeOf turning the stop into an exit code to compare. The
 * stopping tests tell two states apart by message: InitGraph was never called, or it was called
 * and RestoreCrtMode then went back to text.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../support/TestMachine.h"
#include "platform/ExitCodes.h"

namespace zizuvu {
namespace {

// Each setting is moved off its default before the switch, so the drawing afterwards shows whether
// it was reset.
TEST(GraphicsMode, SetGraphModeClearsTheScreenAndResetsTheDrawingState) {
  test::GraphicsMachine m;
  m.graph.SetColor(4);
  m.graph.SetFillStyle(1, 9);
  m.graph.SetTextStyle(0, 0, 5);
  m.graph.Line(0, 0, 639, 349);
  m.graph.SetGraphMode(1);

  for (const std::uint8_t pixel : m.graph.Pixels())
    ASSERT_EQ(pixel, 0);
  EXPECT_EQ(m.machine.video, VideoMode::Graphics);
  m.graph.Rectangle(10, 10, 20, 20);
  EXPECT_EQ(m.At(10, 10), 15);
  // The fill stops at the rectangle's colour 15. The pixel inside also becomes 15, where the
  // earlier fill style would have given 9.
  m.graph.FloodFill(15, 15, 15);
  EXPECT_EQ(m.At(15, 15), 15);
  // A full block at size one covers x = 100 to 107, so 108 stays black. At the earlier size 5 it
  // would have reached 139.
  m.graph.OutTextXY(100, 100, "\xDB");
  EXPECT_EQ(m.At(107, 107), 15);
  EXPECT_EQ(m.At(108, 100), 0);
  EXPECT_EQ(m.graph.GetMaxY(), 349);
}

TEST(GraphicsMode, PixelsReadBackAndOffScreenPixelsAreHarmless) {
  test::GraphicsMachine m;
  m.graph.PutPixel(639, 349, 12);
  m.graph.PutPixel(0, 0, 0x1E);  // only the colour's low four bits count
  EXPECT_EQ(m.graph.GetPixel(639, 349), 12);
  EXPECT_EQ(m.graph.GetPixel(0, 0), 14);
  // The first pair is spelled out so that the element type can be deduced; the bare braces then
  // convert to it.
  for (const auto& [x, y] : {std::pair{-1, 0}, {640, 0}, {0, -1}, {0, 350}, {-5000, 90000}}) {
    m.graph.PutPixel(x, y, 9);
    EXPECT_EQ(m.graph.GetPixel(x, y), 0) << x << ", " << y;
  }
  int lit = 0;
  // Only the two corner pixels may be lit. A write at (640, 0) that ran on into the next row would
  // raise the count even though GetPixel returned 0.
  for (const std::uint8_t pixel : m.graph.Pixels())
    lit += pixel != 0;
  EXPECT_EQ(lit, 2);
}

struct Call {
  const char* name;
  std::function<void(Graphics&)> run;
};

// SetGraphMode is left out because it is legal after RestoreCrtMode; it has its own test below.
const std::vector<Call>& DrawingCalls() {
  static const std::vector<Call> calls = {
      {"SetColor", [](Graphics& g) { g.SetColor(4); }},
      {"SetFillStyle", [](Graphics& g) { g.SetFillStyle(1, 4); }},
      {"SetTextStyle", [](Graphics& g) { g.SetTextStyle(0, 0, 2); }},
      {"Line", [](Graphics& g) { g.Line(0, 0, 5, 5); }},
      {"Rectangle", [](Graphics& g) { g.Rectangle(0, 0, 5, 5); }},
      {"FloodFill", [](Graphics& g) { g.FloodFill(1, 1, 15); }},
      {"GetPixel", [](Graphics& g) { g.GetPixel(1, 1); }},
      {"PutPixel", [](Graphics& g) { g.PutPixel(1, 1, 4); }},
      {"GetImage",
       [](Graphics& g) {
         std::vector<std::uint8_t> image(Graphics::ImageSize(0, 0, 3, 3));
         g.GetImage(0, 0, 3, 3, image);
       }},
      {"PutImage",
       [](Graphics& g) {
         const std::vector<std::uint8_t> image(Graphics::ImageSize(0, 0, 3, 3));
         g.PutImage(0, 0, image, XORPut);
       }},
      {"OutTextXY", [](Graphics& g) { g.OutTextXY(0, 0, "A"); }},
      {"GetMaxY", [](Graphics& g) { g.GetMaxY(); }},
  };
  return calls;
}

// Every drawing call stops the program with the graphics library's message
// when graphics is not running; the video mode stays as it was.
TEST(GraphicsMode, DrawingWithoutGraphicsStopsWithTheLibrarysMessage) {
  for (const Call& call : DrawingCalls()) {
    SCOPED_TRACE(call.name);
    {
      test::TextMachine m;
      EXPECT_EQ(test::ExitCodeOf([&] { call.run(m.machine.graph); }), exit_code::kGraphicsError);
      EXPECT_EQ(m.host.Output(), "BGI Error: Graphics not initialized (use InitGraph)\r\n");
      EXPECT_EQ(m.machine.video, VideoMode::Text);
      // Columns 0 to 9 hold the ten characters of the prefix, so the message also reached the text
      // screen.
      EXPECT_EQ(m.Row(0, 0, 9), "BGI Error:");
    }
    {
      // Here graphics was started and then left, which gives the other message, with two spaces
      // after the colon.
      test::GraphicsMachine m;
      m.graph.RestoreCrtMode();
      EXPECT_EQ(test::ExitCodeOf([&] { call.run(m.graph); }), exit_code::kGraphicsError);
      EXPECT_EQ(m.host.Output(), "BGI Error:  Not in graphics mode\r\n");
      EXPECT_EQ(m.machine.video, VideoMode::Text);
    }
  }
}

TEST(GraphicsMode, SetGraphModeBeforeInitGraphStops) {
  test::TextMachine m;
  EXPECT_EQ(test::ExitCodeOf([&] { m.machine.graph.SetGraphMode(1); }), exit_code::kGraphicsError);
  EXPECT_EQ(m.host.Output(), "BGI Error: Graphics not initialized (use InitGraph)\r\n");
}

TEST(GraphicsMode, RestoreCrtModeShowsTheTextScreenAsItWasLeft) {
  test::TextMachine m;
  m.console.Write("intro");
  m.machine.graph.InitGraph();
  EXPECT_EQ(m.machine.video, VideoMode::Graphics);
  // Cleared first, so that a true flag afterwards can only come from RestoreCrtMode.
  m.machine.textChanged = false;
  m.machine.graph.RestoreCrtMode();
  EXPECT_EQ(m.machine.video, VideoMode::Text);
  EXPECT_TRUE(m.machine.textChanged);
  EXPECT_EQ(m.Row(0, 0, 4), "intro");

  m.machine.graph.SetGraphMode(1);  // and back again
  EXPECT_EQ(m.machine.video, VideoMode::Graphics);
  m.machine.graph.PutPixel(3, 3, 7);
  EXPECT_EQ(m.machine.graph.GetPixel(3, 3), 7);
}

}  // namespace
}  // namespace zizuvu
