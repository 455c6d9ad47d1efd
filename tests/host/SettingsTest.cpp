#include "host/desktop/Settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/FilesAsNobody.h"

namespace zizuvu {
namespace {

namespace fs = std::filesystem;

TEST(SettingsParse, ReadsEverySettingWithCommentsAndSpacing) {
  // Spaces around key and value, a carriage return and a missing last line end must all be
  // harmless.
  const SettingsFile file = ParseSettings("z.conf",
                                          "# mine\n"
                                          "scale-mode = integer\n"
                                          "  volume=35  \r\n"
                                          "\n"
                                          "mute = yes\n"
                                          "fullscreen = no\n"
                                          "hall-of-fame = https://hall.example/zizuvu/ \n"
                                          "focus-pause = off");
  EXPECT_TRUE(file.warnings.empty());
  EXPECT_TRUE(file.writable);
  EXPECT_EQ(file.settings, (Settings{ScaleMode::Integer, 35, true, false, false,
                                     "https://hall.example/zizuvu/", std::nullopt}));
  EXPECT_EQ(WindowConfigOf(file.settings).hallOfFame, "https://hall.example/zizuvu/");
  EXPECT_EQ(WindowConfigOf(Settings{}).hallOfFame, "") << "no hall of fame unless one is set";
}

struct BadLine {
  const char* name;
  const char* text;
  const char* warning;
};

void PrintTo(const BadLine& line, std::ostream* out) {
  *out << line.name;
}

class SettingsBadLine : public testing::TestWithParam<BadLine> {};

TEST_P(SettingsBadLine, WarnsOnceNamingFileAndLineAndUsesTheDefaultForThatSettingAlone) {
  const SettingsFile file =
      ParseSettings("/home/p/.config/zizuvu/zizuvu.conf",
                    std::string("focus-pause = no\n") + GetParam().text + "\nmute = yes\n");
  ASSERT_EQ(file.warnings.size(), 1u);
  // Searching backwards from position 0 can match at the very start alone, so this tests how the
  // warning begins.
  EXPECT_EQ(file.warnings[0].rfind("zizuvu: /home/p/.config/zizuvu/zizuvu.conf:2: ", 0), 0u)
      << file.warnings[0];
  EXPECT_NE(file.warnings[0].find(GetParam().warning), std::string::npos) << file.warnings[0];
  EXPECT_FALSE(file.writable) << "the user's text is not overwritten";
  EXPECT_EQ(file.settings, (Settings{std::nullopt, std::nullopt, true, std::nullopt, false,
                                     std::nullopt, std::nullopt}));
}

TEST(SettingsParse, ReadsThePaceAndTheCrtLook) {
  // A missing pace means 100 and a missing crt means off, and "on" is taken as well as "yes".
  const struct {
    const char* text;
    int pace;
    bool crt;
  } cases[] = {
      {"pace = 50\ncrt = yes\n", 50, true},
      {"pace = 100\ncrt = no\n", 100, false},
      {"pace=75", 75, false},
      {"crt = on", 100, true},
      {"", 100, false},
  };
  for (const auto& c : cases) {
    const SettingsFile file = ParseSettings("z.conf", c.text);
    EXPECT_TRUE(file.warnings.empty()) << c.text;
    const WindowConfig config = WindowConfigOf(file.settings);
    EXPECT_EQ(config.pace, c.pace) << c.text;
    EXPECT_EQ(config.crt, c.crt) << c.text;
  }
  // The command line's pace wins over the file's.
  Settings given;
  given.pace = 60;
  EXPECT_EQ(WindowConfigOf(given.Over(ParseSettings("z.conf", "pace = 80\n").settings)).pace, 60);
}

TEST(SettingsParse, TheMousePaddleIsOffUnlessTheFileTurnsItOn) {
  EXPECT_FALSE(WindowConfigOf(Settings{}).mousePaddle);
  const SettingsFile on = ParseSettings("z.conf", "mouse-paddle = yes\n");
  EXPECT_TRUE(on.warnings.empty());
  EXPECT_EQ(on.settings.mousePaddle, true);
  EXPECT_TRUE(WindowConfigOf(on.settings).mousePaddle);
  EXPECT_EQ(ParseSettings("z.conf", "mouse-paddle = no\n").settings.mousePaddle, false);
}

// The name a hall of fame shows the player's games under: trimmed, and laid
// under --name's.
TEST(SettingsParse, ReadsThePlayerNameUnderTheCommandLines) {
  const SettingsFile file = ParseSettings("z.conf", "player-name =   Ada Lovelace \xC3\xA9  \n");
  EXPECT_TRUE(file.warnings.empty());
  EXPECT_EQ(file.settings.playerName, "Ada Lovelace \xC3\xA9");
  EXPECT_EQ(WindowConfigOf(file.settings).playerName, "Ada Lovelace \xC3\xA9");
  EXPECT_EQ(WindowConfigOf(Settings{}).playerName, "") << "no name unless one is set";
  WindowSettings commandLine;
  commandLine.playerName = "Bo";
  EXPECT_EQ(WindowConfigOf(commandLine.Over(file.settings)).playerName, "Bo");
}

TEST(SettingsParse, ABadValueAfterAGoodOneLeavesTheDefault) {
  // The later line decides even when it is refused: the volume falls back to unset, not to the 20
  // before it.
  const SettingsFile file = ParseSettings("z.conf", "volume = 20\nvolume = 101\n");
  EXPECT_EQ(file.warnings.size(), 1u);
  EXPECT_EQ(file.settings.volume, std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, SettingsBadLine,
    testing::Values(BadLine{"NoEquals", "fullscreen", "not a 'key = value' line"},
                    BadLine{"UnknownKey", "colour = red", "unknown setting 'colour'"},
                    BadLine{"BadMode", "scale-mode = blurry", "sharp, integer or stretch"},
                    BadLine{"VolumeTooLoud", "volume = 101", "0..100"},
                    BadLine{"VolumeNotANumber", "volume = loud", "0..100"},
                    BadLine{"BadFlag", "fullscreen = maybe", "yes or no"},
                    BadLine{"BadMousePaddle", "mouse-paddle = sometimes", "yes or no"},
                    BadLine{"HallNotHttp", "hall-of-fame = ftp://hall.example/",
                            "bad value 'ftp://hall.example/' for 'hall-of-fame' (an http:// or "
                            "https:// address); ignored"},
                    BadLine{"HallWithSpace", "hall-of-fame = http://hall example/",
                            "(an http:// or https:// address); ignored"},
                    BadLine{"HallEmpty", "hall-of-fame =", "(an http:// or https:// address)"},
                    BadLine{"PlayerNameEmpty", "player-name =   ",
                            "bad value '' for 'player-name' (1 to 32 characters of UTF-8, none "
                            "of them a control character); ignored"},
                    BadLine{"PlayerNameTooLong", "player-name = 123456789012345678901234567890123",
                            "for 'player-name' (1 to 32 characters"},
                    BadLine{"PlayerNameNoUtf8", "player-name = Ad\xFF", "for 'player-name'"},
                    BadLine{"UnknownKeyName", "key-left = Left, Lft",
                            "unknown key name 'Lft' for 'key-left'; using the default"},
                    BadLine{"HostShortcutKey", "key-pause = F12",
                            "'F12' is a key of the host's own for 'key-pause'; using the default"},
                    BadLine{"NoKeyNamed", "key-enter = ,", "no key named for 'key-enter'"},
                    BadLine{"KeyOfAnotherGameKey", "key-left = Right",
                            "'Right' is taken by key-right for 'key-left'; using the default"},
                    BadLine{"PaceTooSlow", "pace = 49",
                            "bad value '49' for 'pace' (a whole number 50..100); using the "
                            "default"},
                    BadLine{"PaceTooFast", "pace = 101", "(a whole number 50..100)"},
                    BadLine{"PaceNotANumber", "pace = abc", "(a whole number 50..100)"},
                    BadLine{"CrtBadFlag", "crt = maybe",
                            "bad value 'maybe' for 'crt' (yes or no)"}),
    [](const testing::TestParamInfo<BadLine>& line) { return line.param.name; });

TEST(SettingsParse, KeyLinesPutTheGameKeysOnThePlayersKeys) {
  // Names may be split by a comma or a space, and a small letter is accepted: "a" comes back as
  // "A". Names joins them with a comma, in the order the line gave them.
  const SettingsFile file = ParseSettings("z.conf",
                                          "key-left = Left, a\n"
                                          "key-right = D Right\n"
                                          "key-pause = P\n");
  // The message reads warnings[0] just on failure, when the list holds at least one warning.
  EXPECT_TRUE(file.warnings.empty()) << file.warnings[0];
  ASSERT_TRUE(file.settings.keys);
  EXPECT_EQ(file.settings.keys->Names(GameKey::Left), "Left, A");
  EXPECT_EQ(file.settings.keys->Names(GameKey::Right), "D, Right");
  EXPECT_EQ(file.settings.keys->Names(GameKey::Pause), "P");
  EXPECT_EQ(file.settings.keys->Names(GameKey::Enter), "Enter");
  EXPECT_EQ(WindowConfigOf(file.settings).keys, *file.settings.keys);
  EXPECT_EQ(WindowConfigOf(Settings{}).keys, KeyChoice{}) << "each game key on its own key";
}

// The second line names a key the first gave to another game key: that line
// alone is refused, with one warning naming its place.
TEST(SettingsParse, AKeyOnTwoGameKeysRefusesTheLaterLine) {
  const SettingsFile file = ParseSettings("z.conf",
                                          "key-left = A\n"
                                          "volume = 20\n"
                                          "key-right = a, D\n");
  ASSERT_EQ(file.warnings.size(), 1u);
  EXPECT_EQ(file.warnings[0],
            "zizuvu: z.conf:3: 'A' is taken by key-left for 'key-right'; using the default");
  // The refused line is dropped whole: D was free, yet key-right goes back to Right alone. The
  // volume line between the two is still read.
  ASSERT_TRUE(file.settings.keys);
  EXPECT_EQ(file.settings.keys->Names(GameKey::Left), "A");
  EXPECT_EQ(file.settings.keys->Names(GameKey::Right), "Right");
  EXPECT_EQ(file.settings.volume, 20);
}

TEST(SettingsParse, ABadKeyLineAfterAGoodOneLeavesTheDefault) {
  const SettingsFile file = ParseSettings("z.conf", "key-left = A\nkey-left = Lft\n");
  EXPECT_EQ(file.warnings.size(), 1u);
  // No key choice is left at all, so A from the first line does not linger.
  EXPECT_EQ(file.settings.keys, std::nullopt);
}

TEST(SettingsParse, AByteOrderMarkAtTheStartIsNoPartOfTheFirstLine) {
  // The three mark bytes have to be skipped; as part of the key they would make it an unknown
  // setting, and the file would no longer be writable.
  const SettingsFile file = ParseSettings("z.conf", "\xEF\xBB\xBFvolume = 20\nmute = yes\n");
  EXPECT_TRUE(file.warnings.empty()) << file.warnings[0];
  EXPECT_TRUE(file.writable);
  EXPECT_EQ(file.settings, (Settings{std::nullopt, 20, true, std::nullopt, std::nullopt,
                                     std::nullopt, std::nullopt}));
}

// A file's words reach the terminal only quoted: cut short, control codes
// and other bytes outside printable ASCII spelt out.
TEST(SettingsParse, WarningsQuoteWhatTheFileHoldsSafely) {
  const std::string longValue = "\x1B[2J" + std::string(60, 'y');
  const SettingsFile file =
      ParseSettings("z.conf", "fullscreen = " + longValue + "\n\x07key\xFF = 1\n");
  ASSERT_EQ(file.warnings.size(), 2u);
  EXPECT_NE(file.warnings[0].find("bad value '\\x1B[2J" + std::string(36, 'y') + "'..."),
            std::string::npos)
      << file.warnings[0];
  EXPECT_NE(file.warnings[1].find("unknown setting '\\x07key\\xFF'"), std::string::npos)
      << file.warnings[1];
  for (const std::string& warning : file.warnings) {
    EXPECT_EQ(warning.find('\x1B'), std::string::npos);
    EXPECT_EQ(warning.find('\x07'), std::string::npos);
    EXPECT_LT(warning.size(), 240u);
  }
}

TEST(SettingsParse, BinaryOrHugeFilesGiveOneWarningAndDefaults) {
  // The length is given because a plain literal would end at the zero byte: 11 bytes of a good
  // line plus 3 more make 14. The good line must not be used either, as the empty settings show.
  const SettingsFile binary = ParseSettings("z.conf", std::string("volume = 5\n\0\x01\xff", 14));
  ASSERT_EQ(binary.warnings.size(), 1u);
  EXPECT_NE(binary.warnings[0].find("not a text file"), std::string::npos);
  EXPECT_EQ(binary.settings, Settings{});
  EXPECT_FALSE(binary.writable);

  std::string huge;
  // Grows by 11 bytes a turn, so it ends at most 11 bytes past the limit.
  while (huge.size() <= kMaxSettingsBytes)
    huge += "volume = 5\n";
  const SettingsFile large = ParseSettings("z.conf", huge);
  ASSERT_EQ(large.warnings.size(), 1u);
  EXPECT_NE(large.warnings[0].find("too large"), std::string::npos);
  EXPECT_EQ(large.settings, Settings{});
}

TEST(SettingsApply, TheCommandLineIsLaidOverTheFile) {
  const Settings file{ScaleMode::Stretch,     40,           true,         true,         false,
                      "http://hall.example/", std::nullopt, std::nullopt, std::nullopt, true};
  const WindowConfig fromFile = WindowConfigOf(WindowSettings{}.Over(file));
  EXPECT_EQ(fromFile.scaleMode, ScaleMode::Stretch);
  EXPECT_EQ(fromFile.volume, 40);
  EXPECT_TRUE(fromFile.mute);
  EXPECT_TRUE(fromFile.fullscreen);
  EXPECT_FALSE(fromFile.focusPause);
  EXPECT_EQ(fromFile.hallOfFame, "http://hall.example/");

  // What the command line gives wins; the rest comes from the file.
  WindowSettings commandLine;
  // These two differ from the file: 70 replaces 40, and true replaces false.
  commandLine.volume = 70;
  commandLine.focusPause = true;
  EXPECT_EQ(commandLine.Over(file),
            (Settings{ScaleMode::Stretch, 70, true, true, true, "http://hall.example/",
                      std::nullopt, std::nullopt, std::nullopt, true}));

  // With nothing set in either layer, the defaults of WindowConfigOf show.
  const WindowConfig untouched = WindowConfigOf(WindowSettings{}.Over(Settings{}));
  EXPECT_EQ(untouched.scaleMode, ScaleMode::Sharp);
  EXPECT_EQ(untouched.volume, 100);
  EXPECT_FALSE(untouched.mute);
  EXPECT_FALSE(untouched.fullscreen);
  EXPECT_TRUE(untouched.focusPause);
}

TEST(SettingsUpdate, RewritesOnlyTheChangedLinesAndAddsNewOnes) {
  const std::string text = "# my settings\nfullscreen = no\nvolume = 30\n";
  Settings changes;
  // Set in the opposite order to the lines expected in a new file, where mute comes before
  // fullscreen: the order of assignment has no effect on the text.
  changes.fullscreen = true;
  changes.mute = true;
  EXPECT_EQ(UpdateSettingsText(text, changes),
            "# my settings\nfullscreen = yes\nvolume = 30\nmute = yes\n");
  const std::string fresh = UpdateSettingsText("", changes);
  // The first line of a new file is cut off here, so its wording is left open.
  EXPECT_EQ(fresh.substr(fresh.find('\n') + 1), "mute = yes\nfullscreen = yes\n");
  EXPECT_EQ(ParseSettings("z", fresh).settings.fullscreen, true);
}

// A key on two lines: a reader goes by the last, so that is the one changed.
TEST(SettingsUpdate, ChangesTheLastLineOfAKeyThatStandsTwice) {
  const std::string text = "mute = no\nvolume = 30\nmute = no\n";
  Settings changes;
  changes.mute = true;
  const std::string updated = UpdateSettingsText(text, changes);
  EXPECT_EQ(updated, "mute = no\nvolume = 30\nmute = yes\n");
  EXPECT_EQ(ParseSettings("z", updated).settings.mute, true);
}

TEST(SettingsUpdate, KeepsAByteOrderMarkAndChangesTheFirstLineBehindIt) {
  Settings changes;
  changes.volume = 40;
  // The mark stays in front and the key is found behind it; if it were not, a second volume line
  // would be added at the end.
  EXPECT_EQ(UpdateSettingsText("\xEF\xBB\xBFvolume = 30\n", changes), "\xEF\xBB\xBFvolume = 40\n");
}

// Gives each test a directory of its own, named after process and test, so that tests running side
// by side don't share files. The directory is removed but not made here: a test starts without it,
// and WriteSettings has to make the path down to the file.
class SettingsStorage : public testing::Test {
 protected:
  void SetUp() override {
    root_ =
        fs::temp_directory_path() / ("zizuvu-settings-" + std::to_string(getpid()) + "-" +
                                     testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
  }
  void TearDown() override {
    // With an error code these calls report failure without throwing, so a test that never made
    // the directory still ends normally.
    std::error_code ignored;
    fs::permissions(root_, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(root_, ignored);
  }
  std::string Path() const { return (root_ / "config/zizuvu/zizuvu.conf").string(); }
  fs::path root_;
};

TEST_F(SettingsStorage, AMissingFileIsEmptyAndWritable) {
  const SettingsFile file = ReadSettings(Path());
  EXPECT_TRUE(file.warnings.empty());
  EXPECT_TRUE(file.writable);
  EXPECT_EQ(file.settings, Settings{});
}

TEST_F(SettingsStorage, WritesThroughATemporaryFileAndReadsBack) {
  std::string error;
  ASSERT_TRUE(WriteSettings(Path(), "volume = 7\n", error)) << error;
  EXPECT_EQ(ReadSettings(Path()).settings.volume, 7);
  // The first write had to make the directories; this one replaces a file that is already there.
  ASSERT_TRUE(WriteSettings(Path(), "volume = 8\n", error)) << error;
  EXPECT_EQ(ReadSettings(Path()).settings.volume, 8);
  // The empty braces are the end iterator, so the distance is the number of entries: the settings
  // file alone.
  EXPECT_EQ(std::distance(fs::directory_iterator(root_ / "config/zizuvu"), {}), 1)
      << "no temporary file left";
}

TEST_F(SettingsStorage, ASaveOfChangesGoesOntoTheFileAsItStandsThen) {
  Settings fullscreen, mute;
  fullscreen.fullscreen = true;
  mute.mute = true;
  EXPECT_EQ(SaveSettingsChanges(Path(), fullscreen), "");
  // Stands for an edit by hand between two saves. The second save must keep this line, so it has
  // to start from the file's present text.
  std::ofstream(Path(), std::ios::app) << "volume = 12\n";
  EXPECT_EQ(SaveSettingsChanges(Path(), mute), "");
  EXPECT_EQ(ReadSettings(Path()).settings,
            (Settings{std::nullopt, 12, true, true, std::nullopt, std::nullopt, std::nullopt}));
  EXPECT_EQ(std::distance(fs::directory_iterator(root_ / "config/zizuvu"), {}), 1)
      << "no temporary or lock file left";
}

TEST_F(SettingsStorage, ASaveOfChangesLeavesAFileItCannotUnderstand) {
  fs::create_directories(fs::path(Path()).parent_path());
  // The line without an equals sign makes the file not writable, so the save is refused and
  // returns a message in place of the empty string that means success.
  std::ofstream(Path()) << "volume = 12\nfullscreen\n";
  Settings mute;
  mute.mute = true;
  EXPECT_EQ(SaveSettingsChanges(Path(), mute),
            "zizuvu: " + Path() + " left as it is; mend it to keep settings");
  EXPECT_EQ(ReadSettings(Path()).text, "volume = 12\nfullscreen\n");
}

TEST_F(SettingsStorage, ARewriteKeepsThePermissionsTheUserGaveTheFile) {
  std::string error;
  ASSERT_TRUE(WriteSettings(Path(), "volume = 7\n", error)) << error;
  // A new file moved over the old one brings its own permissions, so the narrower ones set here
  // have to be carried over to it.
  fs::permissions(Path(), fs::perms::owner_read | fs::perms::owner_write);
  ASSERT_TRUE(WriteSettings(Path(), "volume = 8\n", error)) << error;
  EXPECT_EQ(fs::status(Path()).permissions(), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(ReadSettings(Path()).settings.volume, 8);
}

TEST_F(SettingsStorage, ALinkIsWrittenThroughToTheFileItLeadsTo) {
  const fs::path kept = root_ / "dotfiles/zizuvu.conf";
  fs::create_directories(kept.parent_path());
  fs::create_directories(fs::path(Path()).parent_path());
  std::ofstream(kept) << "volume = 7\n";
  // Renaming onto the link would replace the link and leave the real file at 7, so the write has
  // to go to the link's target.
  fs::create_symlink(kept, Path());
  std::string error;
  ASSERT_TRUE(WriteSettings(Path(), "volume = 8\n", error)) << error;
  EXPECT_TRUE(fs::is_symlink(Path()));
  EXPECT_EQ(ReadSettings(kept.string()).settings.volume, 8);
  // Counted beside the real file, not beside the link.
  EXPECT_EQ(std::distance(fs::directory_iterator(kept.parent_path()), {}), 1)
      << "no temporary file left";
}

TEST_F(SettingsStorage, AnUnwritableDirectoryFailsWithACauseAndLeavesTheOldFile) {
  std::string error;
  ASSERT_TRUE(WriteSettings(Path(), "volume = 7\n", error)) << error;
  fs::permissions(root_ / "config/zizuvu", fs::perms::owner_read | fs::perms::owner_exec);
  {
    const test::FilesAsNobody nobody;
    ASSERT_TRUE(nobody.Holds());
    EXPECT_FALSE(WriteSettings(Path(), "volume = 9\n", error));
  }
  EXPECT_EQ(error, "Permission denied");
  EXPECT_EQ(ReadSettings(Path()).settings.volume, 7);
}

TEST_F(SettingsStorage, AConfigDirectoryThatCannotBeMadeFailsWithACause) {
  fs::create_directories(root_);
  // The path needs "config" to be a directory, so the levels below it cannot be made, and the
  // system's own text for that is the cause returned.
  std::ofstream(root_ / "config") << "a file where the directory should be";
  std::string error;
  EXPECT_FALSE(WriteSettings(Path(), "volume = 9\n", error));
  EXPECT_EQ(error, "Not a directory");
}

// Whether a thread of this process waits for the lock on `folder`, as
// /proc/locks tells: "1: -> FLOCK  ADVISORY  WRITE <pid> <major>:<minor>:<inode> 0 EOF".
bool SomeoneWaitsForTheLockOn(const std::string& folder) {
  struct stat info {};
  if (stat(folder.c_str(), &info) != 0) return false;
  char place[64];
  std::snprintf(place, sizeof place, "%02x:%02x:%llu", major(info.st_dev), minor(info.st_dev),
                static_cast<unsigned long long>(info.st_ino));
  std::ifstream locks("/proc/locks");
  for (std::string line; std::getline(locks, line);) {
    std::istringstream fields(line);
    std::string number, arrow, kind, advisory, mode, pid, where;
    fields >> number >> arrow >> kind >> advisory >> mode >> pid >> where;
    if (arrow == "->" && kind == "FLOCK" && pid == std::to_string(getpid()) && where == place)
      return true;
  }
  return false;
}

// Two windows close at once: the second saves while the first has read the
// file and not yet replaced it. The second waits for the first, so each
// keeps the other's change, on a new file and on one whose lines both rewrite.
TEST_F(SettingsStorage, TwoWindowsSavingAtOnceKeepEachOthersChanges) {
  struct Round {
    Settings first;  // the window that has read the file
    Settings second;
  };
  std::vector<Round> rounds(2);
  rounds[0].first.mute = true;
  rounds[0].second.volume = 40;
  rounds[1].first.mute = false;
  rounds[1].second.volume = 41;
  const std::string folder = fs::path(Path()).parent_path().string();
  for (const Round& round : rounds) {
    std::thread second;
    std::atomic<bool> secondDone = false;
    std::string secondProblem;
    const FileFault meanwhile = [&](FileStep step, std::size_t&) {
      if (step != FileStep::Create || second.joinable()) return 0;
      second = std::thread([&] {
        secondProblem = SaveSettingsChanges(Path(), round.second);
        secondDone = true;
      });
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
      while (!secondDone && !SomeoneWaitsForTheLockOn(folder)) {
        if (std::chrono::steady_clock::now() > deadline) {
          ADD_FAILURE() << "the second save neither ended nor waited";
          break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      return 0;
    };
    EXPECT_EQ(SaveSettingsChanges(Path(), round.first, &meanwhile), "");
    ASSERT_TRUE(second.joinable()) << "the first save never came to replace the file";
    second.join();
    EXPECT_EQ(secondProblem, "");
    const Settings saved = ReadSettings(Path()).settings;
    EXPECT_EQ(saved.mute, round.first.mute);
    EXPECT_EQ(saved.volume, round.second.volume);
  }
}

TEST_F(SettingsStorage, AFailedRenameLeavesNoTemporaryFile) {
  // A plain file can't be renamed onto a directory, so the write fails once the temporary file
  // already exists. The one entry counted below is this directory itself.
  fs::create_directories(Path() + "/occupied");  // a full directory where the file should be
  std::string error;
  EXPECT_FALSE(WriteSettings(Path(), "volume = 9\n", error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(std::distance(fs::directory_iterator(root_ / "config/zizuvu"), {}), 1);
}

TEST_F(SettingsStorage, AnUnreadableFileOrADirectoryGivesOneWarning) {
  fs::create_directories(Path());  // a directory where the file should be
  const SettingsFile directory = ReadSettings(Path());
  ASSERT_EQ(directory.warnings.size(), 1u);
  EXPECT_NE(directory.warnings[0].find(Path() + ": "), std::string::npos);
  EXPECT_FALSE(directory.writable);
  fs::remove(Path());
  std::ofstream(Path()) << "volume = 3\n";
  fs::permissions(Path(), fs::perms::none);
  const test::FilesAsNobody nobody;
  ASSERT_TRUE(nobody.Holds());
  const SettingsFile unreadable = ReadSettings(Path());
  ASSERT_EQ(unreadable.warnings.size(), 1u);
  EXPECT_NE(unreadable.warnings[0].find("Permission denied"), std::string::npos);
  EXPECT_EQ(unreadable.settings, Settings{});
}

TEST(SettingsPath, FollowsTheXdgConfigDirectory) {
  EXPECT_EQ(SettingsPath("/c", "/home/p"), "/c/zizuvu/zizuvu.conf");
  EXPECT_EQ(SettingsPath(nullptr, "/home/p"), "/home/p/.config/zizuvu/zizuvu.conf");
  // With neither directory known there is no path to give, and the empty string says so.
  EXPECT_EQ(SettingsPath(nullptr, nullptr), "");
}

}  // namespace
}  // namespace zizuvu
