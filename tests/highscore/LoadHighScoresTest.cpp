#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "HighScoreFixture.h"
#include "highscore/HighFile.h"
#include "highscore/HighScores.h"

namespace zizuvu::test {
namespace {

constexpr std::array<std::int32_t, 10> kScores = {900, 800, 700, 600, 500, 400, 300, 200, 100, -1};

void ExpectTable(const GameState& state, const Bytes& file) {
  for (int i = 1; i <= 10; ++i) {
    const HighRecord record = FormatHighScoreRecord(state.HighScores[i]);
    EXPECT_TRUE(std::equal(record.begin(), record.end(), file.begin() + (i - 1) * kHighRecordSize))
        << "entry " << i;
  }
}

// Loading and saving again gives back the very bytes that were read, the
// bytes after each name and a length byte above 20 included.
TEST(LoadHighScores, ReadsEveryRecordAndSavesItBackUnchanged) {
  TempDirectory dir;
  Bytes file = TableFile(kScores);
  file[2 * kHighRecordSize] = 0xC8;  // entry 3 has a length byte of 200
  dir.Write("HIGH.DAT", file);
  HighScoreGame g{dir};

  LoadHighScores(g.game);

  ExpectTable(g.game.state, file);
  EXPECT_EQ(g.game.state.HighScores[1].Score, 900);
  EXPECT_EQ(g.game.state.HighScores[10].Score, -1);
  EXPECT_EQ(HighScoreName(g.game.state.HighScores[1]), "Player1");
  EXPECT_EQ(HighScoreName(g.game.state.HighScores[3]).size(), 20u);
  EXPECT_EQ(g.machine.video, VideoMode::Graphics);

  SaveHighScores(g.game);
  EXPECT_EQ(dir.Read("HIGH.DAT"), file);
}

TEST(LoadHighScores, IgnoresBytesAfterTheTenthRecordAndTheSaveDropsThem) {
  TempDirectory dir;
  const Bytes table = TableFile(kScores);
  Bytes longer = table;
  longer.insert(longer.end(), {'m', 'o', 'r', 'e', 0, 1, 2});
  dir.Write("HIGH.DAT", longer);
  HighScoreGame g{dir};

  LoadHighScores(g.game);
  ExpectTable(g.game.state, table);

  SaveHighScores(g.game);
  EXPECT_EQ(dir.Read("HIGH.DAT"), table);
}

// Reading looks for "high.dat" and writing for "HIGH.DAT": on a file system
// that tells case apart both reach the one file there is, whatever its case.
TEST(LoadHighScores, FindsTheFileWhateverItsCaseAndSavesToTheSameName) {
  for (const char* name : {"high.dat", "High.Dat", "HIGH.DAT", "hIgH.dAt"}) {
    SCOPED_TRACE(name);
    TempDirectory dir;
    const Bytes file = TableFile(kScores);
    dir.Write(name, file);
    HighScoreGame g{dir};
    LoadHighScores(g.game);
    ExpectTable(g.game.state, file);

    g.game.state.HighScores[4].Score = 12345;
    SaveHighScores(g.game);
    EXPECT_EQ(dir.Names(), std::vector<std::string>{name});
    Bytes want = file;
    want[3 * kHighRecordSize + 21] = 12345 & 0xFF;
    want[3 * kHighRecordSize + 22] = 12345 >> 8;
    EXPECT_EQ(dir.Read(name), want);
  }
}

TEST(LoadHighScores, WithTwoNamesInDifferentCasesBothWaysUseTheSameOne) {
  TempDirectory dir;
  const Bytes upper = TableFile(kScores);
  const Bytes lower = TableFile({1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
  dir.Write("high.dat", lower);
  dir.Write("HIGH.DAT", upper);
  HighScoreGame g{dir};
  LoadHighScores(g.game);
  ExpectTable(g.game.state, upper);
  g.game.state.HighScores[1].Score = 1000;
  SaveHighScores(g.game);
  EXPECT_EQ(dir.Read("high.dat"), lower);
  EXPECT_NE(dir.Read("HIGH.DAT"), upper);
}

// No regular file of the name that can be opened for reading: graphics mode is
// left and the message goes out without a line end; exit code 0.
TEST(LoadHighScores, MissingOrUnopenableFileEndsTheProgram) {
  struct Case {
    const char* label;
    std::function<void(const TempDirectory&)> make;
  };
  const std::vector<Case> cases = {
      {"no file", [](const TempDirectory&) {}},
      {"another file only",
       [](const TempDirectory& dir) { dir.Write("HIGH.BAK", TableFile(kScores)); }},
      {"a directory named HIGH.DAT",
       [](const TempDirectory& dir) { std::filesystem::create_directory(dir.PathOf("HIGH.DAT")); }},
      {"a directory named high.dat",
       [](const TempDirectory& dir) { std::filesystem::create_directory(dir.PathOf("high.dat")); }},
      {"a dangling link",
       [](const TempDirectory& dir) {
         std::filesystem::create_symlink("nowhere", dir.PathOf("HIGH.DAT"));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TempDirectory dir;
    c.make(dir);
    const auto names = dir.Names();
    HighScoreGame g{dir};
    EXPECT_EQ(g.ExitCodeOf(LoadHighScores), 0);
    EXPECT_EQ(g.host.Output(), "No Highscore file found");
    EXPECT_EQ(g.machine.video, VideoMode::Text);
    std::string shown;
    for (int col = 0; col < 23; ++col)
      shown += static_cast<char>(g.machine.console.Screen().At(col, 0).character);
    EXPECT_EQ(shown, "No Highscore file found");
    EXPECT_EQ(dir.Names(), names);  // the file is never created here
  }
}

// A file under 250 bytes stops the program with run-time error 100, in
// graphics mode.
TEST(LoadHighScores, ShortFileIsRunTimeError100) {
  const Bytes table = TableFile(kScores);
  for (const std::size_t size : {0, 1, 24, 25, 124, 249}) {
    SCOPED_TRACE(size);
    TempDirectory dir;
    dir.Write("HIGH.DAT", Bytes(table.begin(), table.begin() + size));
    HighScoreGame g{dir};
    EXPECT_EQ(g.ExitCodeOf(LoadHighScores), 100);
    EXPECT_EQ(g.host.Output(), "Runtime error 100 at 0C5E:0112.\r\n");
    EXPECT_EQ(g.machine.video, VideoMode::Graphics);
    EXPECT_EQ(dir.Read("HIGH.DAT").size(), size);
  }
}

}  // namespace
}  // namespace zizuvu::test
