#include "host/desktop/DataDirectory.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/FilesAsNobody.h"

namespace zizuvu {
namespace {

namespace fs = std::filesystem;

class DataDirectoryChoice : public testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name keep the trees of tests that run at the same time apart.
    root_ =
        fs::temp_directory_path() / ("zizuvu-data-" + std::to_string(getpid()) + "-" +
                                     testing::UnitTest::GetInstance()->current_test_info()->name());
    // A tree left by a process that had the same id would upset the checks that nothing was made.
    fs::remove_all(root_);
    fs::create_directories(root_ / "here");
    fs::create_directories(root_ / "share");
    Write(root_ / "share/HIGH.DAT", "default table");
  }
  void TearDown() override {
    // This reaches root_ alone and nothing below it, so a test that locks a deeper directory has
    // to unlock it itself.
    fs::permissions(root_, fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(root_);
  }

  static void Write(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  static std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  std::string Here() const { return (root_ / "here").string(); }
  // SetUp makes no part of this path, so a test can tell from its existence whether the choice
  // created it.
  std::string User() const { return (root_ / "home/.local/share/zizuvu").string(); }
  // The first path never exists, so a table that gets seeded shows that the search goes on past a
  // missing default.
  std::vector<std::string> Defaults() const {
    return {(root_ / "missing/HIGH.DAT").string(), (root_ / "share/HIGH.DAT").string()};
  }

  fs::path root_;
};

TEST_F(DataDirectoryChoice, TheCurrentDirectorysTableWinsWhateverItsCase) {
  Write(root_ / "here/high.Dat", "mine");
  const DataChoice choice = ChooseDataDirectory(Here(), User(), Defaults(), "");
  EXPECT_EQ(choice.directory, "");
  EXPECT_EQ(choice.notice, "");
  EXPECT_FALSE(fs::exists(User())) << "nothing is made in the home directory";
}

TEST_F(DataDirectoryChoice, TheFirstRunSeedsTheUserDirectoryFromTheFirstDefaultThatExists) {
  const DataChoice choice = ChooseDataDirectory(Here(), User(), Defaults(), "");
  EXPECT_EQ(choice.directory, User());
  EXPECT_EQ(Read(User() + "/HIGH.DAT"), "default table");
  EXPECT_NE(choice.notice.find(User() + "/HIGH.DAT"), std::string::npos) << choice.notice;
  // Counts the directory's entries: one means HIGH.DAT and nothing beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(User()), {}), 1) << "no temporary file left";
}

TEST_F(DataDirectoryChoice, LaterRunsKeepTheUserTableAndSayNothing) {
  fs::create_directories(User());
  // The spelling differs from HIGH.DAT on purpose: a lookup that minded case would seed a second
  // file, and the count below would be 2.
  Write(User() + "/High.dat", "played table");
  const DataChoice choice = ChooseDataDirectory(Here(), User(), Defaults(), "");
  EXPECT_EQ(choice.directory, User());
  EXPECT_EQ(choice.notice, "");
  EXPECT_EQ(Read(User() + "/High.dat"), "played table");
  EXPECT_EQ(std::distance(fs::directory_iterator(User()), {}), 1) << "no second table made";
}

TEST_F(DataDirectoryChoice, AnUnwritableHomeLeavesTheCurrentDirectoryWithOneLine) {
  fs::create_directories(root_ / "home");
  fs::permissions(root_ / "home", fs::perms::owner_read | fs::perms::owner_exec);
  DataChoice choice;
  {
    const test::FilesAsNobody nobody;
    ASSERT_TRUE(nobody.Holds());
    choice = ChooseDataDirectory(Here(), User(), Defaults(), "");
  }
  fs::permissions(root_ / "home", fs::perms::owner_all);
  EXPECT_EQ(choice.directory, "");
  EXPECT_TRUE(choice.tableInMemory);
  EXPECT_NE(choice.notice.find("cannot keep high scores in " + User()), std::string::npos)
      << choice.notice;
  EXPECT_EQ(choice.notice.find('\n'), std::string::npos);
}

// The game is still played, from a copy of the default table in memory.
TEST_F(DataDirectoryChoice, AUserDirectoryThatIsAFileGivesTheDefaultTableInMemory) {
  fs::create_directories(root_ / "home/.local/share");
  // A plain file in the directory's place stops root as well, so this failure needs no skip.
  Write(User(), "not a directory");
  const DataChoice choice = ChooseDataDirectory(Here(), User(), Defaults(), "");
  EXPECT_EQ(choice.directory, "");
  EXPECT_NE(choice.notice.find("cannot keep high scores in " + User()), std::string::npos);
  EXPECT_NE(choice.notice.find("scores will not be kept"), std::string::npos) << choice.notice;
  const std::string table = "default table";
  EXPECT_EQ(choice.tableInMemory, std::vector<std::uint8_t>(table.begin(), table.end()));
  EXPECT_EQ(Read(User()), "not a directory");
}

TEST_F(DataDirectoryChoice, WithoutADefaultTableTheGameKeepsItsOwnMessage) {
  const DataChoice choice = ChooseDataDirectory(Here(), User(), {(root_ / "none").string()}, "");
  EXPECT_EQ(choice.directory, "");
  EXPECT_NE(choice.notice.find("no default HIGH.DAT"), std::string::npos) << choice.notice;
  EXPECT_FALSE(choice.tableInMemory);
}

TEST_F(DataDirectoryChoice, WithoutHomeNothingIsMade) {
  // An empty user path stands for having no home, and the last argument is the reason that the
  // notice has to repeat.
  const DataChoice choice = ChooseDataDirectory(Here(), "", Defaults(), "HOME is not set");
  EXPECT_EQ(choice.directory, "");
  EXPECT_NE(choice.notice.find("HOME is not set"), std::string::npos);
  EXPECT_TRUE(choice.tableInMemory);
  EXPECT_FALSE(fs::exists(root_ / "home"));
}

TEST(HomeProblem, NamesAHomeThatIsMissingEmptyOrRelative) {
  EXPECT_EQ(HomeProblem("/home/p"), "");
  EXPECT_EQ(HomeProblem(nullptr), "HOME is not set");
  EXPECT_EQ(HomeProblem(""), "HOME is not set");
  // The path is relative because it does not begin with a slash. Its escape byte must come out as
  // the four characters \x1B, not as a raw control code.
  EXPECT_EQ(HomeProblem("p\x1B"), "HOME is not an absolute path: 'p\\x1B'");
}

TEST(XdgBaseDirectory, TakesAnAbsoluteVariableElseHomeWithTheFallback) {
  EXPECT_EQ(XdgBaseDirectory("/x/data", "/home/p", ".local/share"), "/x/data");
  // A relative variable counts as unset, so the path is built from the home and the fallback.
  EXPECT_EQ(XdgBaseDirectory("relative", "/home/p", ".local/share"), "/home/p/.local/share");
  EXPECT_EQ(XdgBaseDirectory("", "/home/p", ".config"), "/home/p/.config");
  EXPECT_EQ(XdgBaseDirectory(nullptr, "/home/p", ".config"), "/home/p/.config");
  EXPECT_EQ(XdgBaseDirectory(nullptr, nullptr, ".config"), "");
  EXPECT_EQ(XdgBaseDirectory(nullptr, "", ".config"), "");
}

TEST(DefaultTables, AreTheInstalledTableThenTheBuildTreesCopy) {
  // Both paths follow from the program's own directory, /usr/bin: one through its sibling share,
  // the other in data beside the program. The order matters, since the first table that exists is
  // the one copied.
  EXPECT_EQ(DefaultTables("/usr/bin/zizuvu"),
            (std::vector<std::string>{"/usr/share/zizuvu/HIGH.DAT", "/usr/bin/data/HIGH.DAT"}));
}

}  // namespace
}  // namespace zizuvu
