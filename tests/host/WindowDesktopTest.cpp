#ifdef ZIZUVU_HAS_WINDOW

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ProgramProcess.h"
#include "XvfbDisplay.h"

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

// The window's desktop conveniences, played under an Xvfb of 1024 x 768
// without a window manager, with a home directory of the test's own.
class WindowDesktop : public testing::Test {
 protected:
  static constexpr int kWidth = 1024, kHeight = 768;

  void SetUp() override {
    if (!OnPath("Xvfb") || !OnPath("xdotool")) GTEST_SKIP() << "Xvfb and xdotool are needed";
    ASSERT_TRUE(OnPath("import")) << "ImageMagick's import takes the screenshots";
    xvfb_ = std::make_unique<test::XvfbDisplay>(kWidth, kHeight);
    ASSERT_TRUE(xvfb_->Started());
    fs::create_directories(Home());
  }

  std::string Home() const { return run_.PathOf("home"); }

  std::unique_ptr<ChildProcess> Start(std::vector<std::string> args, const std::string& dir = "") {
    args.insert(args.begin(), ZIZUVU_BINARY);
    return std::make_unique<ChildProcess>(
        args,
        std::vector<std::string>{xvfb_->Variable(), "SDL_AUDIODRIVER=dummy", "HOME=" + Home(),
                                 "XDG_DATA_HOME=", "XDG_CONFIG_HOME="},
        dir.empty() ? run_.Dir() : dir, run_.PathOf("out.txt"));
  }

  // Waits for the game's window and for the intro's blue box in it.
  std::string WaitForIntro(const ChildProcess& game) {
    const std::string window = xvfb_->FindWindow(game, "ZIZUVU", 30s);
    EXPECT_FALSE(window.empty());
    EXPECT_TRUE(WaitFor([&] { return Blue().count > 100'000; }, 30s));
    return window;
  }

  // Answers the intro and waits for the title screen's high-score table,
  // drawn in light magenta.
  void ToTitle(const std::string& window) {
    Key(window, "x");
    EXPECT_TRUE(WaitFor([&] { return Colour(0xFF, 0x55, 0xFF).count > 3'000; }, 40s));
  }

  void Key(const std::string& window, const std::string& keys) { xvfb_->Key(window, keys); }

  std::vector<std::uint8_t> Screen() const { return xvfb_->Screen(run_.PathOf("screen.rgb")); }
  ColourBox Colour(std::uint8_t r, std::uint8_t g, std::uint8_t b) const {
    return FindColour(Screen(), kWidth, r, g, b);
  }
  ColourBox Blue() const { return Colour(0x00, 0x00, 0xAA); }

  // Keeps a picture of the screen for a person to look at.
  void Keep(const std::string& name) const {
    if (const char* dir = std::getenv("ZIZUVU_SCREENSHOTS"))
      xvfb_->SavePng(std::string(dir) + "/" + name);
  }

  // The names of the F12 shots in `dir`.
  static std::vector<std::string> Shots(const std::string& dir) {
    std::vector<std::string> shots;
    for (const auto& entry : fs::directory_iterator(dir)) {
      const std::string name = entry.path().filename().string();
      if (name.starts_with("zizuvu-") && name.ends_with(".png")) shots.push_back(name);
    }
    return shots;
  }

  std::string Geometry(const std::string& window) const { return xvfb_->Geometry(window); }

  // Waits for the window to take `geometry` (full screen or back).
  bool WaitForGeometry(const std::string& window, const std::string& geometry) const {
    return WaitFor([&] { return Geometry(window) == geometry; }, 20s);
  }

  test::ProgramProcess run_;
  std::unique_ptr<test::XvfbDisplay> xvfb_;
};

TEST_F(WindowDesktop, DefaultWindowIsTheLargest4By3In85PercentOfTheScreen) {
  auto game = Start({"--seed", "3"});
  const std::string window = WaitForIntro(*game);
  EXPECT_EQ(Geometry(window), "868x651");
  game->Signal(SIGTERM);
  EXPECT_EQ(game->Wait(20s), 255);
}

TEST_F(WindowDesktop, CtrlQQuitsAtOnceWithCodeZero) {
  auto game = Start({"--seed", "3", "--record", "rec.keys"});
  const std::string window = WaitForIntro(*game);
  ToTitle(window);
  Key(window, "ctrl+q");
  EXPECT_EQ(game->Wait(20s), 0);
  EXPECT_EQ(run_.ReadFile("out.txt"), "") << "no message: the program just ends";
  const std::string recording = run_.ReadFile("rec.keys");
  EXPECT_EQ(recording.find("Ctrl+Q"), std::string::npos) << recording;
}

TEST_F(WindowDesktop, HelpCardStopsTheGameAndTheKeyThatHidesItNeverReachesIt) {
  auto game = Start({"--seed", "3", "--record", "rec.keys", "--no-focus-pause"});
  const std::string window = WaitForIntro(*game);
  ToTitle(window);
  Key(window, "F1");
  ASSERT_TRUE(WaitFor([&] { return Blue().count > 100'000; }, 20s)) << "the card is blue";
  Keep("help-card.png");
  // Game time stands still: the window holds the game in its wait for
  // events, and the picture stays as the card left it.
  const std::vector<std::uint8_t> shown = Screen();
  ASSERT_TRUE(WaitFor([&] { return WindowHoldsTheGame(*game); }, 20s));
  EXPECT_TRUE(Screen() == shown) << "the picture changed under the card";
  Key(window, "a");
  ASSERT_TRUE(WaitFor([&] { return Blue().count == 0; }, 20s)) << "any key hides the card";
  Key(window, "ctrl+q");
  EXPECT_EQ(game->Wait(20s), 0);
  const std::string recording = run_.ReadFile("rec.keys");
  EXPECT_NE(recording.find("key x"), std::string::npos) << recording;
  EXPECT_EQ(recording.find("key a"), std::string::npos) << recording;
  EXPECT_EQ(recording.find("F1"), std::string::npos) << recording;
}

TEST_F(WindowDesktop, EndMessageStaysOnScreenUntilAKeyWithTheGamesExitCode) {
  fs::create_directories(run_.PathOf("empty"));
  auto game = Start({"--seed", "3", "--dir", "empty"});
  const std::string window = WaitForIntro(*game);
  Key(window, "x");
  // The game's "No Highscore file found" ends it; the window keeps showing it
  // with our line across the foot of the picture, light grey edge to edge.
  ColourBox line;
  ASSERT_TRUE(WaitFor(
      [&] {
        line = Colour(0xAA, 0xAA, 0xAA);
        return line.Width() >= 860;
      },
      40s));
  EXPECT_GE(line.bottom, 640);
  Keep("end-message.png");
  EXPECT_EQ(run_.ReadFile("out.txt"), "No Highscore file found");
  ASSERT_TRUE(WaitFor([&] { return WindowHoldsTheGame(*game); }, 20s))
      << "the window waits for a key";
  EXPECT_TRUE(game->Running());
  Key(window, "space");
  EXPECT_EQ(game->Wait(20s), 0);
}

TEST_F(WindowDesktop, SignalEndsTheEndMessageScreenAtOnce) {
  fs::create_directories(run_.PathOf("empty"));
  auto game = Start({"--seed", "3", "--dir", "empty"});
  const std::string window = WaitForIntro(*game);
  Key(window, "x");
  ASSERT_TRUE(WaitFor([&] { return run_.ReadFile("out.txt") == "No Highscore file found"; }, 40s));
  ASSERT_TRUE(WaitFor([&] { return WindowHoldsTheGame(*game); }, 20s)) << "the message is shown";
  game->Signal(SIGTERM);
  EXPECT_EQ(game->Wait(5s), 0) << "the game's own code, the message already given";
}

TEST_F(WindowDesktop, ScreenshotsTakenInOneSecondGetTheirOwnNames) {
  auto game = Start({"--seed", "3"});
  const std::string window = WaitForIntro(*game);
  Key(window, "F12 F12 F12");
  std::vector<std::string> shots;
  ASSERT_TRUE(WaitFor(
      [&] {
        shots = Shots(run_.Dir());
        return shots.size() == 3;
      },
      20s));
  game->Signal(SIGTERM);
  EXPECT_EQ(game->Wait(20s), 255);
  const std::string said = run_.ReadFile("out.txt.err");
  for (const std::string& shot : shots) {
    EXPECT_NE(said.find("zizuvu: screenshot " + shot + "\n"), std::string::npos) << said;
    EXPECT_EQ(run_.Picture(shot).width, 640) << shot;
  }
}

// With --dir the options' files are taken from there, but F12 still puts its
// shots where the program was started.
TEST_F(WindowDesktop, ScreenshotsWithDirGoToTheDirectoryTheProgramStartedIn) {
  fs::create_directories(run_.PathOf("game"));
  run_.WriteFile("game/HIGH.DAT", test::GameHighScoreFile());
  auto game = Start({"--seed", "3", "--dir", "game", "--record", "rec.keys"});
  const std::string window = WaitForIntro(*game);
  Key(window, "F12");
  ASSERT_TRUE(WaitFor(
      [&] { return run_.ReadFile("out.txt.err").find("zizuvu: screenshot ") != std::string::npos; },
      20s));
  game->Signal(SIGTERM);
  EXPECT_EQ(game->Wait(20s), 255);
  const std::vector<std::string> shots = Shots(run_.Dir());
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_EQ(run_.Picture(shots[0]).width, 640);
  EXPECT_TRUE(Shots(run_.PathOf("game")).empty());
  const std::string started = fs::canonical(run_.Dir()).string();
  EXPECT_EQ(run_.ReadFile("out.txt.err"), "zizuvu: screenshot " + started + "/" + shots[0] + "\n");
  EXPECT_TRUE(run_.Exists("game/rec.keys"));
}

TEST_F(WindowDesktop, AltEnterWithoutAWindowManagerShowsTheWholePicture) {
  auto game = Start({"--seed", "3"});
  const std::string window = WaitForIntro(*game);
  const ColourBox windowed = Blue();
  Key(window, "alt+Return");
  // Full screen: the intro's blue box (41 of 80 columns, 13 of 25 rows)
  // where the window's 868 x 651 picture at (78, 58) puts it, scaled to
  // the whole 1024 x 768 screen.
  ColourBox full;
  ASSERT_TRUE(WaitFor(
      [&] {
        full = Blue();
        return std::abs(full.Width() - 525) <= 2;
      },
      20s))
      << full.Width() << " x " << full.Height();
  EXPECT_NEAR(full.Height(), 399, 2);
  EXPECT_NEAR(full.left, (windowed.left - 78) * 1024 / 868, 3);
  EXPECT_NEAR(full.top, (windowed.top - 58) * 768 / 651, 3);
  EXPECT_EQ(Geometry(window), "1024x768");
  Key(window, "alt+Return");
  ASSERT_TRUE(WaitFor([&] { return Blue().Width() == windowed.Width(); }, 20s));
  EXPECT_EQ(Geometry(window), "868x651");
  game->Signal(SIGTERM);
  EXPECT_EQ(game->Wait(20s), 255);
}

TEST_F(WindowDesktop, FirstRunSeedsHighScoresAndRemembersSettingsChangedWithKeys) {
  fs::create_directories(run_.PathOf("elsewhere"));
  auto game = Start({"--seed", "3"}, run_.PathOf("elsewhere"));
  std::string window = WaitForIntro(*game);
  ToTitle(window);
  const std::string table = Home() + "/.local/share/zizuvu/HIGH.DAT";
  EXPECT_EQ(run_.ReadFile("home/.local/share/zizuvu/HIGH.DAT"), test::GameHighScoreFile());
  Key(window, "alt+Return ctrl+F8");
  ASSERT_TRUE(WaitForGeometry(window, "1024x768"));
  Key(window, "ctrl+q");
  EXPECT_EQ(game->Wait(20s), 0);
  const std::string said = run_.ReadFile("out.txt.err");
  EXPECT_NE(said.find("high scores are kept in " + table), std::string::npos) << said;
  const std::string settings = run_.ReadFile("home/.config/zizuvu/zizuvu.conf");
  EXPECT_NE(settings.find("fullscreen = yes\n"), std::string::npos) << settings;
  EXPECT_NE(settings.find("mute = yes\n"), std::string::npos) << settings;
  EXPECT_FALSE(fs::exists(run_.PathOf("elsewhere/HIGH.DAT")));

  // The next run starts full screen, says nothing more about the table, and
  // a bad line of the user's gets one warning and leaves the file alone.
  run_.WriteFile("home/.config/zizuvu/zizuvu.conf", settings + "volume = loud\n");
  game = Start({"--seed", "3"}, run_.PathOf("elsewhere"));
  window = WaitForIntro(*game);
  EXPECT_EQ(Geometry(window), "1024x768");
  Key(window, "alt+Return");
  ASSERT_TRUE(WaitForGeometry(window, "868x651"));
  Key(window, "ctrl+q");
  EXPECT_EQ(game->Wait(20s), 0);
  const std::string warned = run_.ReadFile("out.txt.err");
  EXPECT_EQ(warned.find("high scores are kept"), std::string::npos) << warned;
  EXPECT_NE(warned.find("zizuvu.conf:" +
                        std::to_string(std::count(settings.begin(), settings.end(), '\n') + 1) +
                        ": bad value 'loud'"),
            std::string::npos)
      << warned;
  EXPECT_EQ(run_.ReadFile("home/.config/zizuvu/zizuvu.conf"), settings + "volume = loud\n");
}

// A key the settings choose for the game's Left reaches the game as Left:
// held, it repeats and takes the paddle to the left wall, and the recording
// holds Left, so it verifies. A line choosing a window's own key is refused.
TEST_F(WindowDesktop, AKeyChosenForLeftMovesThePaddleAndIsRecordedAsLeft) {
  fs::create_directories(Home() + "/.config/zizuvu");
  run_.WriteFile("home/.config/zizuvu/zizuvu.conf", "key-left = A\nkey-pause = F12\n");
  auto game = Start({"--seed", "3", "--record", "rec.keys", "--no-focus-pause"});
  const std::string window = WaitForIntro(*game);
  ToTitle(window);
  Key(window, "F1");
  ASSERT_TRUE(WaitFor([&] { return Blue().count > 100'000; }, 20s)) << "the card is blue";
  Keep("help-card-chosen-keys.png");
  Key(window, "x");
  ASSERT_TRUE(WaitFor([&] { return Blue().count == 0; }, 20s));
  Key(window, "Return");
  // The paddle's light cyan stripe, served at x 155..215 of the picture's
  // 640 (the 868 pixels of the window), held left goes to x 5..65; x 0 is
  // where the white left wall begins.
  xvfb_->Focus(window);
  xvfb_->Xdotool("keydown a");
  const bool wentLeft = WaitFor(
      [&] {
        const std::vector<std::uint8_t> screen = Screen();
        const ColourBox paddle = FindColour(screen, kWidth, 0x55, 0xFF, 0xFF);
        const ColourBox white = FindColour(screen, kWidth, 0xFF, 0xFF, 0xFF);
        return paddle.count > 0 && paddle.right - white.left < 868 * 110 / 640;
      },
      40s);
  xvfb_->Xdotool("keyup a");
  Keep("chosen-key-left.png");
  EXPECT_TRUE(wentLeft);
  Key(window, "ctrl+q");
  EXPECT_EQ(game->Wait(20s), 0);
  const std::string recording = run_.ReadFile("rec.keys");
  EXPECT_NE(recording.find("key Left\n"), std::string::npos) << recording;
  EXPECT_EQ(recording.find("key a\n"), std::string::npos) << recording;
  EXPECT_EQ(recording.find("key A\n"), std::string::npos) << recording;
  EXPECT_EQ(run_.ReadFile("out.txt.err"),
            "zizuvu: " + Home() +
                "/.config/zizuvu/zizuvu.conf:2: 'F12' is a key of the host's own for "
                "'key-pause'; using the default\n");
  EXPECT_EQ(run_.Run("--verify rec.keys"), 0) << run_.Stdout() << run_.Stderr();
}

}  // namespace
}  // namespace zizuvu

#endif  // ZIZUVU_HAS_WINDOW
