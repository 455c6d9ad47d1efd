#include "host/desktop/DesktopSession.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "game/Game.h"
#include "host/start/RunGame.h"
#include "platform/Machine.h"
#include "support/HeadlessHost.h"

namespace zizuvu {
namespace {

namespace fs = std::filesystem;

// A window run's desktop files in a home of the test's own. The test starts
// in an empty directory of its own and goes back where it was at the end.
class DesktopSessionFiles : public testing::Test {
 protected:
  void SetUp() override {
    root_ =
        fs::temp_directory_path() / ("zizuvu-session-" + std::to_string(getpid()) + "-" +
                                     testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_ / "home");
    fs::create_directories(root_ / "here");
    // Kept for TearDown, which must leave the tree before deleting it: the process stands inside
    // it, and Begin may have moved it further.
    started_ = fs::current_path();
    fs::current_path(root_ / "here");
    // With HOME in the tree and both XDG variables gone, the settings of whoever runs the tests
    // are neither read nor changed. All three are set afresh for each test, so a test may change
    // them and leave them so.
    setenv("HOME", (root_ / "home").c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("XDG_DATA_HOME");
  }
  void TearDown() override {
    fs::current_path(started_);
    fs::remove_all(root_);
  }

  std::string ConfigPath() const { return (root_ / "home/.config/zizuvu/zizuvu.conf").string(); }
  static std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  static void Write(const fs::path& path, const std::string& text) {
    // The home starts out empty, so the folders above the file have to be made first.
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }

  fs::path root_;
  fs::path started_;
};

// The state at the start for runs whose settings are all at their defaults.
const WindowConfig kWindowed{};

// How a run that started windowed ended, after keys changed these.
WindowConfig Ended(bool fullscreen, bool mute, bool crt = false, bool mousePaddle = false) {
  WindowConfig ended;
  ended.fullscreen = fullscreen;
  ended.mute = mute;
  ended.crt = crt;
  ended.mousePaddle = mousePaddle;
  return ended;
}

TEST_F(DesktopSessionFiles, TwoWindowsEachKeepWhatTheOtherChanged) {
  Write(ConfigPath(), "volume = 30\n");
  Options first, second;
  std::ostringstream log;
  DesktopSession one, two;
  one.Begin(first, log);
  two.Begin(second, log);
  // Each session compares only its own start and end. The first sees fullscreen go from false to
  // true; the second sees only mute change, so it does not write its own windowed state over the
  // first one's line.
  one.End(kWindowed, Ended(true, false), log);  // the first went full screen
  two.End(kWindowed, Ended(false, true), log);  // the second was muted
  EXPECT_EQ(Read(ConfigPath()), "volume = 30\nfullscreen = yes\nmute = yes\n") << log.str();
}

TEST_F(DesktopSessionFiles, TheCrtLookAndTheMousePaddleTurnedByKeysAreKept) {
  Write(ConfigPath(), "crt = yes\n");
  Options options;
  std::ostringstream log;
  DesktopSession session;
  session.Begin(options, log);
  WindowConfig started;
  // Matches the file's crt = yes, so the end state with crt off counts as a change. That line is
  // rewritten in place, the missing mouse-paddle line is added, and fullscreen and mute, false
  // both times, get no line.
  started.crt = true;
  session.End(started, Ended(false, false, false, true), log);
  EXPECT_EQ(Read(ConfigPath()), "crt = no\nmouse-paddle = yes\n") << log.str();
}

TEST_F(DesktopSessionFiles, AnEditMadeWhileTheWindowRunsIsKept) {
  Write(ConfigPath(), "volume = 30\n");
  Options options;
  std::ostringstream log;
  DesktopSession session;
  session.Begin(options, log);
  // Written after Begin has read the file: a session that wrote back its earlier copy would lose
  // the scale-mode line.
  Write(ConfigPath(), "volume = 30\nscale-mode = stretch\n");
  session.End(kWindowed, Ended(false, true), log);
  EXPECT_EQ(Read(ConfigPath()), "volume = 30\nscale-mode = stretch\nmute = yes\n") << log.str();
}

TEST_F(DesktopSessionFiles, ALineBrokenWhileTheWindowRunsIsLeftForTheUser) {
  Write(ConfigPath(), "volume = 30\n");
  Options options;
  std::ostringstream log;
  DesktopSession session;
  session.Begin(options, log);
  // No volume can be read from this word. End then leaves the whole file alone, gives up the mute
  // change and says so in the log.
  Write(ConfigPath(), "volume = loud\n");
  session.End(kWindowed, Ended(false, true), log);
  EXPECT_EQ(Read(ConfigPath()), "volume = loud\n");
  EXPECT_NE(log.str().find("left as it is"), std::string::npos) << log.str();
}

TEST_F(DesktopSessionFiles, ARelativeHomeIsNamedAndNotUsed) {
  // Taken from the current directory this would be here/games/home, which is why the last check
  // looks for here/games.
  setenv("HOME", "games/home", 1);
  Options options;
  std::ostringstream log;
  DesktopSession session;
  session.Begin(options, log);
  EXPECT_NE(log.str().find("settings are neither read nor kept (HOME is not an absolute path: "
                           "'games/home')"),
            std::string::npos)
      << log.str();
  EXPECT_NE(log.str().find("cannot keep high scores in a data directory (HOME is not an absolute "
                           "path: 'games/home')"),
            std::string::npos)
      << log.str();
  EXPECT_FALSE(fs::exists(root_ / "here/games")) << "nothing made under the relative HOME";
}

// A data folder that cannot be made: the run plays the installed table (the
// build tree's copy here) from memory, says so, and writes nothing.
TEST_F(DesktopSessionFiles, WithoutADataFolderTheInstalledTableIsPlayedFromMemory) {
  Write(root_ / "not-a-folder", "a file");
  // The path is absolute, so it is used in place of HOME's .local/share, but no directory can be
  // made below a plain file.
  setenv("XDG_DATA_HOME", (root_ / "not-a-folder").c_str(), 1);
  Options options;
  std::ostringstream log;
  DesktopSession session;
  session.Begin(options, log);
  EXPECT_NE(log.str().find("scores will not be kept"), std::string::npos) << log.str();
  EXPECT_EQ(session.Notice(), "High scores will not be kept in this run.");
  // Begin moves the process only when there is a data directory to move to.
  EXPECT_EQ(fs::current_path(), root_ / "here");

  // The game reaches its title screen with that table, and a score saved
  // stays in memory: the disk is not touched.
  HeadlessHost host;
  // The key gets the game past the intro. Break at the title then ends the run, which RunGame
  // reports as 255.
  host.TypeText("x");
  host.onMoment = [&](Machine&, Moment moment) {
    if (moment == Moment::Title) host.PressBreak();
  };
  // The current directory holds no HIGH.DAT, so the table can reach the game only through the
  // options that Begin filled.
  EXPECT_EQ(RunGame(host, options, 1), 255) << host.Output();
  EXPECT_EQ(host.Count(Moment::Title), 1);
  EXPECT_TRUE(fs::is_empty(root_ / "here"));
  EXPECT_EQ(Read(root_ / "not-a-folder"), "a file");
}

TEST_F(DesktopSessionFiles, ARunWithADataFolderHasNoNotice) {
  Options options;
  std::ostringstream log;
  DesktopSession session;
  session.Begin(options, log);
  EXPECT_EQ(session.Notice(), "");
  EXPECT_FALSE(options.tableInMemory);
  // Begin has made the directory under HOME and moved the process there, so no copy of the table
  // has to travel in the options.
  EXPECT_EQ(fs::current_path(), root_ / "home/.local/share/zizuvu");
}

}  // namespace
}  // namespace zizuvu
