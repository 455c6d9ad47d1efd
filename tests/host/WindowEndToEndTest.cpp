#ifdef ZIZUVU_HAS_WINDOW

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "ProgramProcess.h"
#include "XvfbDisplay.h"
#include "host/options/ExitCodes.h"

namespace zizuvu {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using test::ChildProcess;
using test::ColourBox;
using test::FindColour;
using test::OnPath;
using test::WaitFor;
using test::WindowHoldsTheGame;

constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 1024;

class WindowEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!OnPath("Xvfb") || !OnPath("xdotool")) GTEST_SKIP() << "Xvfb and xdotool are needed";
    ASSERT_TRUE(OnPath("import")) << "ImageMagick's import takes the screenshots";
    xvfb_ = std::make_unique<test::XvfbDisplay>(kScreenWidth, kScreenHeight);
    ASSERT_TRUE(xvfb_->Started()) << "Xvfb did not say which display it took";
  }

  std::vector<std::uint8_t> Screen() const { return xvfb_->Screen(run_.PathOf("screen.rgb")); }
  ColourBox Colour(std::uint8_t r, std::uint8_t g, std::uint8_t b) const {
    return FindColour(Screen(), kScreenWidth, r, g, b);
  }

  // The intro's blue window.
  bool WaitForTheIntro(std::chrono::seconds limit) const {
    return WaitFor([&] { return Colour(0x00, 0x00, 0xAA).count > 200'000; }, limit);
  }

  // Waits for the game's window to show the intro (the sound starts once the
  // first picture is on the screen), then presses Ctrl+Q. The keys go to the
  // focused window as the keyboard's own: a key sent to the window alone can
  // reach it before the focus does, and SDL then forgets the Ctrl held, as
  // the keyboard says none is.
  void QuitAtTheIntro(const ChildProcess& game) const {
    const std::string window = xvfb_->FindWindow(game, "ZIZUVU", 30s);
    ASSERT_FALSE(window.empty());
    ASSERT_TRUE(WaitForTheIntro(30s));
    xvfb_->Focus(window);
    xvfb_->Xdotool("key ctrl+q");
  }

  // The title's high-score table in light magenta, the intro's blue gone.
  bool WaitForTheTitle(std::chrono::seconds limit) const {
    return WaitFor(
        [&] {
          const auto screen = Screen();
          return FindColour(screen, kScreenWidth, 0xFF, 0x55, 0xFF).count > 4'000 &&
                 FindColour(screen, kScreenWidth, 0x00, 0x00, 0xAA).count == 0;
        },
        limit);
  }

  std::vector<std::int16_t> Audio() {
    std::ifstream in(run_.PathOf("audio.raw"), std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    std::vector<std::int16_t> samples(bytes.size() / 2);
    for (std::size_t i = 0; i < samples.size(); ++i) {
      samples[i] = static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[2 * i]) |
                                             static_cast<std::uint8_t>(bytes[2 * i + 1]) << 8);
    }
    return samples;
  }

  // Whether some tenth of a second of the sound is a loud tone between lo and hi Hz.
  static bool HasTone(const std::vector<std::int16_t>& samples, double lo, double hi) {
    constexpr std::size_t kWindow = 4'800;
    for (std::size_t start = 0; start + kWindow <= samples.size(); start += kWindow / 4) {
      int crossings = 0;
      double energy = 0;
      for (std::size_t i = start + 1; i < start + kWindow; ++i) {
        if ((samples[i - 1] < 0) != (samples[i] < 0)) ++crossings;
        energy += static_cast<double>(samples[i]) * samples[i];
      }
      const double hz = crossings / 2.0 * 10;
      if (std::sqrt(energy / kWindow) > 1'500 && hz >= lo && hz <= hi) return true;
    }
    return false;
  }

  static int Loud(const std::vector<std::int16_t>& samples) {
    int count = 0;
    for (const std::int16_t s : samples)
      count += std::abs(static_cast<int>(s)) > 500 ? 1 : 0;
    return count;
  }

  std::unique_ptr<test::XvfbDisplay> xvfb_;
  test::ProgramProcess run_;
};

TEST_F(WindowEndToEnd, PlaysInAWindowWithSoundAndRecordsAReplayableGame) {
  ChildProcess game(
      {ZIZUVU_BINARY, "--seed", "77", "--no-focus-pause", "--record", "rec.txt"},
      {xvfb_->Variable(), "SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + run_.PathOf("audio.raw")},
      run_.Dir(), run_.PathOf("out.txt"));
  const std::string window = xvfb_->FindWindow(game, "ZIZUVU", 30s);
  ASSERT_FALSE(window.empty());

  // The intro's blue window, 41 of 80 columns and 13 of 25 rows, at 4:3 in
  // the default 1088 x 816 window (85 % of the 1280 x 1024 screen's height
  // bounds it): 557 x 424 pixels.
  ColourBox blue;
  ASSERT_TRUE(WaitFor(
      [&] {
        blue = Colour(0x00, 0x00, 0xAA);
        return blue.count > 200'000;
      },
      30s));
  EXPECT_NEAR(blue.Width(), 557, 2);
  EXPECT_NEAR(blue.Height(), 424, 2);

  // Any key answers the speed question; the title's high-score table appears
  // in light magenta (it stays the whole 7 s of the title, where each colour
  // of the letter boxes lasts only 0.7 s).
  xvfb_->Key(window, "x");
  ASSERT_TRUE(WaitForTheTitle(40s));

  // A key starts a game, which opens with the jingle's 130 Hz notes.
  xvfb_->Key(window, "Return");
  EXPECT_TRUE(WaitFor([&] { return HasTone(Audio(), 125, 142); }, 60s));

  xvfb_->Key(window, "F12");
  std::string shot;
  ASSERT_TRUE(WaitFor(
      [&] {
        for (const auto& entry : fs::directory_iterator(run_.Dir())) {
          const std::string name = entry.path().filename().string();
          if (name.rfind("zizuvu-", 0) == 0 && name.size() > 4 &&
              name.substr(name.size() - 4) == ".png") {
            shot = name;
          }
        }
        return !shot.empty();
      },
      30s));

  // SIGTERM takes the break path.
  game.Signal(SIGTERM);
  EXPECT_EQ(game.Wait(30s), exit_code::kBreak);
  EXPECT_EQ(run_.ReadFile("out.txt"), "^C\r\n");

  // The intro's clicks were heard before any game began.
  EXPECT_GT(Loud(Audio()), 1'000);

  // The recording replays the same game headless: same screenshot, same end.
  const std::string recording = run_.ReadFile("rec.txt");
  EXPECT_NE(recording.find("key x"), std::string::npos) << recording;
  EXPECT_NE(recording.find("key Enter"), std::string::npos) << recording;
  const IndexedImage seen = run_.Picture(shot);
  run_.Remove(shot);
  const int code = run_.Run("--headless --seed 77 --keys rec.txt");
  EXPECT_EQ(code, exit_code::kBreak) << run_.Stderr();
  ASSERT_TRUE(run_.Exists(shot));
  const IndexedImage replayed = run_.Picture(shot);
  EXPECT_EQ(replayed.pixels, seen.pixels);
  // And it verifies: the replay ends with the recorded score, time and table.
  EXPECT_EQ(run_.Run("--verify rec.txt"), 0) << run_.Stdout();
  EXPECT_TRUE(run_.Stdout().starts_with("rec.txt: ok score ")) << run_.Stdout();
}

// A key script's keys go into the window's recording as typed keys do, so
// a scripted run verifies, ended by the script while the game is paused.
TEST_F(WindowEndToEnd, AScriptedRunRecordsTheScriptsKeysAndVerifies) {
  run_.WriteFile("play.keys",
                 "wait intro\nkey Space\nwait title\nkey Space\nwait serve\nkey Left\nsleep "
                 "300\nkey Esc\nsleep 500\nquit\n");
  ChildProcess game({ZIZUVU_BINARY, "--seed", "3", "--no-focus-pause", "--keys", "play.keys",
                     "--record", "rec.txt"},
                    {xvfb_->Variable(), "SDL_AUDIODRIVER=dummy"}, run_.Dir(),
                    run_.PathOf("out.txt"));
  ASSERT_EQ(game.Wait(60s), 0);
  const std::string recording = run_.ReadFile("rec.txt");
  for (const char* line : {"key Space", "key Left", "key Esc", "quit"})
    EXPECT_NE(recording.find(line), std::string::npos) << line << " in\n" << recording;
  EXPECT_EQ(run_.Run("--verify rec.txt"), 0) << run_.Stdout();
}

// While the window is paused for lost focus the game's clock stands still;
// SIGTERM must end the program all the same, both while it waits for a key
// (the intro) and while it runs (the title's cycle).
TEST_F(WindowEndToEnd, SignalEndsTheProgramWhilePausedForLostFocus) {
  for (const bool onTheTitle : {false, true}) {
    SCOPED_TRACE(onTheTitle ? "on the title" : "on the intro");
    ChildProcess game({ZIZUVU_BINARY, "--seed", "5"}, {xvfb_->Variable(), "SDL_AUDIODRIVER=dummy"},
                      run_.Dir(), run_.PathOf("out.txt"));
    const std::string window = xvfb_->FindWindow(game, "ZIZUVU", 30s);
    ASSERT_FALSE(window.empty());
    ASSERT_TRUE(WaitForTheIntro(30s));
    xvfb_->Focus(window);
    if (onTheTitle) {
      xvfb_->Key(window, "x");
      ASSERT_TRUE(WaitForTheTitle(40s));
    }
    // The root window takes the keyboard: the game window pauses.
    xvfb_->FocusRoot();
    ASSERT_TRUE(WaitFor([&] { return WindowHoldsTheGame(game); }, 20s));
    game.Signal(SIGTERM);
    EXPECT_EQ(game.Wait(20s), exit_code::kBreak);
    EXPECT_EQ(run_.ReadFile("out.txt"), "^C\r\n");
  }
}

// The window closes with code 0 also when a real sound driver's threads ran
// beside it (here ALSA, whether or not it finds a sound card): none of them
// may reach the window once it is gone, which X answers with a fatal error.
TEST_F(WindowEndToEnd, ClosesCleanlyBesideARealSoundDriver) {
  for (int round = 1; round <= 20; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    ChildProcess game({ZIZUVU_BINARY, "--seed", "5"}, {xvfb_->Variable(), "SDL_AUDIODRIVER=alsa"},
                      run_.Dir(), run_.PathOf("out.txt"));
    ASSERT_NO_FATAL_FAILURE(QuitAtTheIntro(game));
    ASSERT_EQ(game.Wait(30s), 0) << run_.ReadFile("out.txt.err");
    EXPECT_EQ(run_.ReadFile("out.txt.err").find("X Error"), std::string::npos);
  }
}

// Muted, the sound device is not opened at all; unmuted without a device,
// the player reads one line of ours, not the sound library's own messages.
TEST_F(WindowEndToEnd, SoundDeviceOpensOnlyWhenHeardAndFailsInOneLine) {
  for (const bool muted : {true, false}) {
    SCOPED_TRACE(muted ? "muted" : "sound on");
    std::vector<std::string> args = {ZIZUVU_BINARY, "--seed", "5"};
    if (muted) args.push_back("--mute");
    ChildProcess game(args, {xvfb_->Variable(), "SDL_AUDIODRIVER=alsa"}, run_.Dir(),
                      run_.PathOf("out.txt"));
    ASSERT_NO_FATAL_FAILURE(QuitAtTheIntro(game));
    ASSERT_EQ(game.Wait(30s), 0) << run_.ReadFile("out.txt.err");
    const std::string errors = run_.ReadFile("out.txt.err");
    EXPECT_EQ(errors.find("ALSA lib"), std::string::npos) << errors;
    if (muted) {
      EXPECT_EQ(errors, "");
    } else {
      EXPECT_LE(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    }
  }
}

// Under a window manager (openbox: a frame with a title bar) full screen
// and back puts the window where it stood, at its size, every time.
TEST_F(WindowEndToEnd, FullScreenAndBackKeepsThePlaceUnderAWindowManager) {
  if (!OnPath("openbox")) GTEST_SKIP() << "openbox is needed to frame the window";
  // The window is open before the window manager starts, which then takes
  // it over: a window mapped while openbox is still starting can be lost
  // to it, and SDL then waits for the map for ever.
  ChildProcess game({ZIZUVU_BINARY, "--seed", "5", "--no-focus-pause"},
                    {xvfb_->Variable(), "SDL_AUDIODRIVER=dummy"}, run_.Dir(),
                    run_.PathOf("out.txt"));
  const std::string window = xvfb_->FindWindow(game, "ZIZUVU", 30s);
  ASSERT_FALSE(window.empty()) << run_.ReadFile("out.txt.err");
  ASSERT_TRUE(WaitForTheIntro(30s));
  ChildProcess manager({"openbox"}, {xvfb_->Variable()}, run_.Dir(), run_.PathOf("openbox.txt"));
  // The window manager has taken the window when it can make it the active one.
  ASSERT_TRUE(WaitFor(
      [&] {
        xvfb_->Xdotool("windowactivate --sync " + window);
        const std::string active = xvfb_->Xdotool("getactivewindow");
        return active.substr(0, active.find('\n')) == window;
      },
      30s));
  const auto place = [&] {
    const std::string said = xvfb_->Xdotool("getwindowgeometry " + window);
    const auto at = said.find("Position: ");
    return said.substr(at, said.find(" (", at) - at) + " " + xvfb_->Geometry(window);
  };
  // The frame's own moves settle before the first look.
  std::string before;
  ASSERT_TRUE(WaitFor(
      [&] {
        const std::string now = place();
        const bool settled = now == before;
        before = now;
        return settled;
      },
      10s));
  const std::string full = "1280x1024";
  for (int trip = 1; trip <= 4; ++trip) {
    SCOPED_TRACE("round trip " + std::to_string(trip));
    xvfb_->Key(window, "alt+Return");
    ASSERT_TRUE(WaitFor([&] { return xvfb_->Geometry(window) == full; }, 10s));
    xvfb_->Key(window, "alt+Return");
    std::string after;
    EXPECT_TRUE(WaitFor(
        [&] {
          after = place();
          return after == before;
        },
        10s))
        << "before " << before << ", after " << after;
  }
  xvfb_->Key(window, "ctrl+q");
  EXPECT_EQ(game.Wait(30s), 0);
}

// Without a display the player reads why, in words, and what to do instead;
// the home directory is left as it was (no data directory, no HIGH.DAT).
TEST(WindowStart, WithoutADisplayItSaysWhyAndEndsWithCodeOne) {
  struct Case {
    const char* name;
    std::vector<std::string> env;
    const char* cause;
  };
  const Case cases[] = {
      {"none set", {"DISPLAY=", "WAYLAND_DISPLAY="}, "DISPLAY and WAYLAND_DISPLAY are both empty"},
      {"refused", {"DISPLAY=:4999", "WAYLAND_DISPLAY="}, "DISPLAY=:4999 is not running or refused"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::ProgramProcess run;
    // No HIGH.DAT where it starts: a window would keep its scores in the home.
    run.Remove("HIGH.DAT");
    const std::string home = run.PathOf("home");
    fs::create_directory(home);
    std::vector<std::string> env = c.env;
    env.insert(env.end(), {"HOME=" + home, "XDG_DATA_HOME=", "XDG_CONFIG_HOME="});
    ChildProcess game({ZIZUVU_BINARY}, env, run.Dir(), run.PathOf("out.txt"));
    EXPECT_EQ(game.Wait(30s), exit_code::kNoWindow);
    const std::string message = run.ReadFile("out.txt.err");
    EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
    EXPECT_TRUE(message.starts_with("zizuvu: cannot open a window: ")) << message;
    EXPECT_NE(message.find(c.cause), std::string::npos) << message;
    EXPECT_NE(message.find("--headless"), std::string::npos) << message;
    for (const auto& entry : fs::recursive_directory_iterator(home))
      ADD_FAILURE() << "written into the home: " << entry.path();
  }
}

}  // namespace
}  // namespace zizuvu

#endif  // ZIZUVU_HAS_WINDOW
