#ifdef ZIZUVU_HAS_WINDOW

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "MiniJson.h"
#include "ProgramProcess.h"
#include "XvfbDisplay.h"
#include "host/options/ExitCodes.h"
#include "host/sdl/Viewport.h"

namespace zizuvu {
namespace {

using namespace std::chrono_literals;
using test::ChildProcess;
using test::FindColour;
using test::OnPath;
using test::WaitFor;

struct PointerCase {
  const char* name;
  int width, height;  // the window's size
  ScaleMode mode;
  bool bySetting;  // mouse-paddle = yes in the settings, else Alt+M
};

void PrintTo(const PointerCase& c, std::ostream* out) {
  *out << c.name;
}

// The paddle follows the mouse in a window of each size, the pointer's place
// mapped through the picture's place in the window, and the game so played
// verifies. The game writes its state every tenth of a second through a key
// script; the test reads the paddle's place there.
class WindowPointer : public testing::TestWithParam<PointerCase> {
 protected:
  static constexpr int kScreenWidth = 1280, kScreenHeight = 1024;

  void SetUp() override {
    if (!OnPath("Xvfb") || !OnPath("xdotool")) GTEST_SKIP() << "Xvfb and xdotool are needed";
    ASSERT_TRUE(OnPath("import")) << "ImageMagick's import takes the screenshots";
    xvfb_ = std::make_unique<test::XvfbDisplay>(kScreenWidth, kScreenHeight);
    ASSERT_TRUE(xvfb_->Started());
  }

  // The paddle's left edge as the game's last state line said, if one was written.
  std::optional<int> PaddleX() const {
    if (!run_.Exists("state.json")) return std::nullopt;
    try {
      const test::Json state = test::ParseJson(run_.ReadFile("state.json"));
      if (!state.Has("PaddleX")) return std::nullopt;
      return static_cast<int>(state["PaddleX"].number);
    } catch (const std::exception&) {
      return std::nullopt;
    }
  }

  // Moves the mouse over column `column` of the picture, halfway down it.
  void PointAt(const std::string& window, const Viewport& picture, int column) const {
    const int x = picture.x + (2 * column + 1) * picture.width / (2 * 640);
    const int y = picture.y + picture.height / 2;
    xvfb_->Xdotool("mousemove --window " + window + " " + std::to_string(x) + " " +
                   std::to_string(y));
  }

  // Whether the paddle's centre comes within half a step of `column`.
  bool PaddleReaches(int column) const {
    return WaitFor(
        [&] {
          const auto x = PaddleX();
          return x && std::abs(*x + 30 - column) <= 15;
        },
        30s);
  }

  // xdotool's --shell output, NAME=number lines, by name.
  static std::map<std::string, int> Fields(const std::string& shell) {
    std::map<std::string, int> fields;
    std::istringstream lines(shell);
    for (std::string line; std::getline(lines, line);) {
      const auto equals = line.find('=');
      if (equals == std::string::npos) continue;
      try {
        fields[line.substr(0, equals)] = std::stoi(line.substr(equals + 1));
      } catch (const std::exception&) {
        // not a number: the screen's or the window's name
      }
    }
    return fields;
  }

  void Keep(const std::string& name) const {
    if (const char* dir = std::getenv("ZIZUVU_SCREENSHOTS"))
      xvfb_->SavePng(std::string(dir) + "/" + name);
  }

  std::unique_ptr<test::XvfbDisplay> xvfb_;
  test::ProgramProcess run_;
};

TEST_P(WindowPointer, ThePaddleFollowsTheMouseAndTheGameVerifies) {
  const PointerCase& c = GetParam();
  std::filesystem::create_directories(run_.PathOf("home/.config/zizuvu"));
  if (c.bySetting) run_.WriteFile("home/.config/zizuvu/zizuvu.conf", "mouse-paddle = yes\n");
  std::string script = "wait serve\n";
  for (int i = 0; i < 1'200; ++i)
    script += "state state.json\nwait frame 12\n";
  run_.WriteFile("script.txt", script);
  ChildProcess game(
      {ZIZUVU_BINARY, "--seed", "5", "--no-focus-pause", "--scale-mode",
       std::string(ScaleModeName(c.mode)), "--keys", "script.txt", "--record", "rec.txt"},
      {xvfb_->Variable(), "SDL_AUDIODRIVER=dummy", "HOME=" + run_.PathOf("home"),
       "XDG_DATA_HOME=", "XDG_CONFIG_HOME="},
      run_.Dir(), run_.PathOf("out.txt"));
  const std::string window = xvfb_->FindWindow(game, "ZIZUVU", 30s);
  ASSERT_FALSE(window.empty());
  const std::string size = std::to_string(c.width) + "x" + std::to_string(c.height);
  xvfb_->Xdotool("windowsize " + window + " " + std::to_string(c.width) + " " +
                 std::to_string(c.height));
  ASSERT_TRUE(WaitFor([&] { return xvfb_->Geometry(window) == size; }, 20s));
  xvfb_->Focus(window);
  ASSERT_TRUE(WaitFor(
      [&] {
        const auto screen = xvfb_->Screen(run_.PathOf("screen.rgb"));
        return FindColour(screen, kScreenWidth, 0x00, 0x00, 0xAA).count > 20'000;
      },
      30s));
  xvfb_->Key(window, "x");
  ASSERT_TRUE(WaitFor(
      [&] {
        const auto screen = xvfb_->Screen(run_.PathOf("screen.rgb"));
        return FindColour(screen, kScreenWidth, 0xFF, 0x55, 0xFF).count > 1'000;
      },
      40s));
  xvfb_->Key(window, "Return");
  ASSERT_TRUE(WaitFor([&] { return PaddleX().has_value(); }, 30s));
  if (!c.bySetting) xvfb_->Key(window, "alt+m");

  const Viewport picture = FitPicture(c.width, c.height, c.mode);
  PointAt(window, picture, 400);
  EXPECT_TRUE(PaddleReaches(400)) << "paddle at " << PaddleX().value_or(-1);
  Keep(std::string("pointer-") + c.name + ".png");
  PointAt(window, picture, 40);
  EXPECT_TRUE(PaddleReaches(40)) << "paddle at " << PaddleX().value_or(-1);

  // The pointer stays inside the window while the game is played: sent to
  // the screen's far corner, it stops at the window's.
  const auto windowAt = Fields(xvfb_->Xdotool("getwindowgeometry --shell " + window));
  xvfb_->Xdotool("mousemove " + std::to_string(kScreenWidth - 1) + " " +
                 std::to_string(kScreenHeight - 1));
  const auto mouse = Fields(xvfb_->Xdotool("getmouselocation --shell"));
  ASSERT_LT(windowAt.at("Y") + c.height, kScreenHeight) << "the corner is outside the window";
  EXPECT_EQ(mouse.at("X"), std::min(windowAt.at("X") + c.width, kScreenWidth) - 1);
  EXPECT_EQ(mouse.at("Y"), windowAt.at("Y") + c.height - 1);

  game.Signal(SIGTERM);
  EXPECT_EQ(game.Wait(30s), exit_code::kBreak);
  const std::string recording = run_.ReadFile("rec.txt");
  EXPECT_NE(recording.find("key Right"), std::string::npos) << recording;
  EXPECT_NE(recording.find("key Left"), std::string::npos) << recording;
  EXPECT_EQ(run_.Run("--verify rec.txt"), 0) << run_.Stdout();
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, WindowPointer,
    testing::Values(PointerCase{"PictureSizedOnBySetting", 640, 350, ScaleMode::Sharp, true},
                    PointerCase{"LetterboxedOnByAltM", 1000, 900, ScaleMode::Sharp, false},
                    PointerCase{"IntegerScaledOnByAltM", 1200, 800, ScaleMode::Integer, false}),
    [](const testing::TestParamInfo<PointerCase>& param) { return param.param.name; });

}  // namespace
}  // namespace zizuvu

#endif  // ZIZUVU_HAS_WINDOW
