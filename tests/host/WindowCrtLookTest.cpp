#ifdef ZIZUVU_HAS_WINDOW

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ProgramProcess.h"
#include "XvfbDisplay.h"
#include "host/sdl/CrtLook.h"

namespace zizuvu {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using test::ChildProcess;
using test::OnPath;
using test::WaitFor;

constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 1024;

// The game paused on its first level, a picture that stands still, for as
// long as the test needs it (the script's end would end the program).
constexpr const char* kToThePause =
    "wait intro\nkey x\nwait title\nkey Space\nwait serve\nkey Esc\nwait pause\n"
    "state paused.json\nsleep 3600000\n";

// The brightness of each row of the screen (RGB bytes), summed over the row.
std::vector<long> RowSums(const std::vector<std::uint8_t>& screen) {
  std::vector<long> sums(kScreenHeight, 0);
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int i = 0; i < kScreenWidth * 3; ++i)
      sums[y] += screen[static_cast<std::size_t>(y * kScreenWidth * 3 + i)];
  }
  return sums;
}

// Whether `on` shows scanlines over the picture `off` showed: of two
// neighbouring rows that showed the same light (one row of the game's
// picture drawn twice), the one of the darkened parity now has the
// scanlines' share of the other's light; the same parity in every such pair
// above `foot`.
bool LooksLikeScanlines(const std::vector<long>& off, const std::vector<long>& on, int foot) {
  const double scanline = CrtLook::kScanlineLevel / 256.0;
  int pairs[2] = {0, 0};  // by the parity of the darker row
  for (int y = 0; y + 1 < foot; ++y) {
    if (off[y] < 20'000 || off[y] != off[y + 1]) continue;
    const int darker = on[y] < on[y + 1] ? y : y + 1;
    const int brighter = darker == y ? y + 1 : y;
    const double share = static_cast<double>(on[darker]) / static_cast<double>(on[brighter]);
    if (share < scanline - 0.02 || share > scanline + 0.02) return false;
    ++pairs[darker % 2];
  }
  return (pairs[0] > 50 && pairs[1] == 0) || (pairs[1] > 50 && pairs[0] == 0);
}

// Whether every row shows what it showed in `off`.
bool SameRows(const std::vector<long>& off, const std::vector<long>& on, int foot) {
  return std::equal(off.begin(), off.begin() + foot, on.begin());
}

std::set<std::string> Screenshots(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("zizuvu-") && name.ends_with(".png")) names.insert(name);
  }
  return names;
}

TEST(WindowCrtLookPixels, DarkensOddRowsAndLetsBrightPixelsGlowIntoDarkOnes) {
  // Four rows of ten pixels: black with one white pixel at column 5, drawn
  // from row 1 on (the rectangle's first row is odd); alpha in the top byte.
  constexpr int kPitch = 12;
  constexpr std::uint32_t kAlpha = 0xFF000000u, kWhite = 0xFFFFFFFFu, kBlack = 0xFF000000u;
  std::vector<std::uint32_t> pixels(kPitch * 5, 0x12345678u);
  for (int y = 1; y < 5; ++y) {
    for (int x = 1; x < 11; ++x)
      pixels[y * kPitch + x] = x == 6 ? kWhite : kBlack;
  }
  CrtLook look;
  look.Apply(pixels.data(), kPitch, {1, 1, 10, 4}, kAlpha);
  const auto at = [&](int x, int y) { return pixels[static_cast<std::size_t>(y * kPitch + x)]; };
  const std::uint32_t glow = 255u / 2 * CrtLook::kGlowShare / 256;
  const auto grey = [&](std::uint32_t level) { return kAlpha | level << 16 | level << 8 | level; };
  for (int y = 1; y < 5; ++y) {
    const std::uint32_t level = y % 2 == 1 ? CrtLook::kScanlineLevel : 256;
    EXPECT_EQ(at(6, y), grey(255 * level / 256)) << y;
    // Lit from the white pixel kGlowReach away on one side.
    EXPECT_EQ(at(6 - CrtLook::kGlowReach, y), grey(glow * level / 256)) << y;
    EXPECT_EQ(at(6 + CrtLook::kGlowReach, y), grey(glow * level / 256)) << y;
    EXPECT_EQ(at(5, y), kBlack) << y;
    EXPECT_EQ(at(1, y), kBlack) << y;
    // Outside the rectangle nothing changes.
    EXPECT_EQ(at(0, y), 0x12345678u) << y;
    EXPECT_EQ(at(11, y), 0x12345678u) << y;
  }
  for (int x = 0; x < kPitch; ++x)
    EXPECT_EQ(at(x, 0), 0x12345678u) << x;
}

class WindowCrtLook : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!OnPath("Xvfb") || !OnPath("xdotool")) GTEST_SKIP() << "Xvfb and xdotool are needed";
    ASSERT_TRUE(OnPath("import")) << "ImageMagick's import takes the screenshots";
    xvfb_ = std::make_unique<test::XvfbDisplay>(kScreenWidth, kScreenHeight);
    ASSERT_TRUE(xvfb_->Started()) << "Xvfb did not say which display it took";
  }

  std::vector<std::uint8_t> Screen() const { return xvfb_->Screen(run_.PathOf("screen.rgb")); }

  // Presses F12 and waits for the screenshot it saves; its name.
  std::string TakeScreenshot(const std::string& window) const {
    const std::set<std::string> before = Screenshots(run_.Dir());
    xvfb_->Key(window, "F12");
    std::string taken;
    WaitFor(
        [&] {
          for (const std::string& name : Screenshots(run_.Dir())) {
            if (!before.contains(name)) taken = name;
          }
          return !taken.empty();
        },
        20s);
    return taken;
  }

  std::unique_ptr<test::XvfbDisplay> xvfb_;
  test::ProgramProcess run_;
};

// Alt+C lays scanlines over what the window shows, and takes them off again;
// F12 saves the game's own pixels whether the look is on or not. The run is
// played at a practice pace, which its recording notes.
TEST_F(WindowCrtLook, DarkensEveryOtherRowOfTheWindowAndNeverTheScreenshot) {
  run_.WriteFile("keys.txt", kToThePause);
  ChildProcess game({ZIZUVU_BINARY, "--seed", "5", "--no-focus-pause", "--keys", "keys.txt",
                     "--pace", "60", "--record", "rec.keys"},
                    {xvfb_->Variable(), "SDL_AUDIODRIVER=dummy", "XDG_CONFIG_HOME=" + run_.Dir()},
                    run_.Dir(), run_.PathOf("out.txt"));
  const std::string window = xvfb_->FindWindow(game, "ZIZUVU", 30s);
  ASSERT_FALSE(window.empty()) << run_.ReadFile("out.txt.err");
  ASSERT_TRUE(WaitFor([&] { return run_.Exists("paused.json"); }, 90s))
      << run_.ReadFile("out.txt.err");
  xvfb_->Focus(window);

  // The host lines stand at the picture's foot: the rows compared end above it.
  const int foot = kScreenHeight * 3 / 4;
  const std::string sharpShot = TakeScreenshot(window);
  ASSERT_FALSE(sharpShot.empty());
  const std::vector<long> sharp = RowSums(Screen());

  xvfb_->Key(window, "alt+c");
  EXPECT_TRUE(WaitFor([&] { return LooksLikeScanlines(sharp, RowSums(Screen()), foot); }, 20s));

  const std::string crtShot = TakeScreenshot(window);
  ASSERT_FALSE(crtShot.empty());
  EXPECT_EQ(run_.ReadFile(crtShot), run_.ReadFile(sharpShot));
  const IndexedImage saved = run_.Picture(crtShot);
  EXPECT_EQ(saved.width, 640);
  EXPECT_EQ(saved.height, 350);

  // And off again: the window shows the sharp picture as before.
  xvfb_->Key(window, "alt+c");
  EXPECT_TRUE(WaitFor([&] { return SameRows(sharp, RowSums(Screen()), foot); }, 20s));

  xvfb_->Key(window, "ctrl+q");
  ASSERT_EQ(game.Wait(30s), 0) << run_.ReadFile("out.txt.err");
  // The window's recording notes the pace as a headless one does (whose
  // verification the Verify tests hold).
  const std::string recording = run_.ReadFile("rec.keys");
  EXPECT_NE(recording.find("\n# high-dat "), std::string::npos) << recording;
  EXPECT_NE(recording.find("\n# pace 60\n"), std::string::npos) << recording;
}

}  // namespace
}  // namespace zizuvu

#endif  // ZIZUVU_HAS_WINDOW
