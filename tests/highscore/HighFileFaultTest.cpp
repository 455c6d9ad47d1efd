#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "HighScoreFixture.h"
#include "highscore/HighScoreTable.h"
#include "highscore/HighScores.h"
#include "support/FilesAsNobody.h"

namespace zizuvu::test {
namespace {

const Bytes kOld = TableFile({500, 450, 400, 350, 300, 250, 200, 150, 100, 50});

// What stands in the data directory and happens to HIGH.DAT around one game
// that reads the table, scores 275 (place 6), is named "Me" and saves.
struct HighFileCase {
  const char* name = "";
  // Makes the directory; it holds kOld as HIGH.DAT before this runs.
  std::function<void(const TempDirectory&)> arrange = {};
  bool readOnly = false;  // the game runs without the right to write HIGH.DAT (see FilesAsNobody)
  std::function<void(const TempDirectory&)> beforeSave = {};  // another hand at work meanwhile
  std::function<int(FileStep, std::size_t&)> fault = {};      // injected into the save
  // The end, as standard output shows it: "" for a game that goes on.
  std::string wantLoadOutput = {};
  std::string wantSaveOutput = {};
  std::vector<std::pair<std::string, std::int32_t>> wantTable = {};  // of a save
  std::vector<std::string> wantNames = {"HIGH.DAT"};
  std::function<void(const TempDirectory&)> check = {};  // more to look at in the end
};

void PrintTo(const HighFileCase& c, std::ostream* out) {
  *out << c.name;
}

void MakeReadOnly(const TempDirectory& dir, bool directoryToo) {
  chmod(dir.PathOf("HIGH.DAT").c_str(), 0444);
  // "nobody" may go into the directory; only a writable one lets it write there.
  chmod(dir.Path().c_str(), directoryToo ? 0555 : 0777);
}

// The other game: reads the table, scores 425 (place 3), is named "Other".
void AnotherGameSaves(const TempDirectory& dir) {
  HighScoreGame other{dir};
  LoadHighScores(other.game);
  other.game.state.Score = 425;
  other.host.TypeText("Other\r");
  CheckHighScore(other.game);
}

// Emulates a file-size limit of `limit` bytes on the new file: a write that
// crosses it is cut short, one that starts at it fails with EFBIG.
std::function<int(FileStep, std::size_t&)> SizeLimit(std::size_t limit) {
  return [limit, written = std::size_t{0}](FileStep step, std::size_t& count) mutable {
    if (step != FileStep::Write) return 0;
    if (written >= limit) return EFBIG;
    count = std::min(count, limit - written);
    written += count;
    return 0;
  };
}

std::function<int(FileStep, std::size_t&)> FailAt(FileStep failing, int error, int times = 1) {
  return [=, left = times](FileStep step, std::size_t&) mutable {
    if (step != failing || left == 0) return 0;
    --left;
    return error;
  };
}

const std::vector<std::pair<std::string, std::int32_t>> kWithMine = {
    {"Player1", 500}, {"Player2", 450}, {"Player3", 400}, {"Player4", 350}, {"Player5", 300},
    {"Me", 275},      {"Player6", 250}, {"Player7", 200}, {"Player8", 150}, {"Player9", 100}};

const std::vector<std::pair<std::string, std::int32_t>> kWithOther = {
    {"Player1", 500}, {"Player2", 450}, {"Other", 425},   {"Player3", 400}, {"Player4", 350},
    {"Player5", 300}, {"Me", 275},      {"Player6", 250}, {"Player7", 200}, {"Player8", 150}};

// A table anyone may write in a directory only its owner may: a shared
// games directory, as the player sees it.
void MakeSharedTable(const TempDirectory& dir) {
  chmod(dir.PathOf("HIGH.DAT").c_str(), 0666);
  chmod(dir.Path().c_str(), 0555);
}

// The save changed the file itself: the same file, no new one beside it.
void StillTheSharedTable(const TempDirectory& dir) {
  struct stat info {};
  ASSERT_EQ(stat(dir.PathOf("HIGH.DAT").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0666u);
  EXPECT_EQ(info.st_size, kHighFileSize);
}

constexpr const char* kNoFile = "No Highscore file found";

const HighFileCase kCases[] = {
    {.name = "FifoIsNoFile",
     .arrange =
         [](const TempDirectory& dir) {
           std::filesystem::remove(dir.PathOf("HIGH.DAT"));
           mkfifo(dir.PathOf("HIGH.DAT").c_str(), 0644);
         },
     .wantLoadOutput = kNoFile},
    {.name = "LinkToADeviceIsNoFile",
     .arrange =
         [](const TempDirectory& dir) {
           std::filesystem::remove(dir.PathOf("HIGH.DAT"));
           std::filesystem::create_symlink("/dev/null", dir.PathOf("HIGH.DAT"));
         },
     .wantLoadOutput = kNoFile},
    // What the link led to is left alone: the save puts a file in the link's place.
    {.name = "LinkToAFifoAtSaveTimeIsReplacedNotWrittenInto",
     .arrange = [](const TempDirectory& dir) { mkfifo(dir.PathOf("fifo").c_str(), 0644); },
     .beforeSave =
         [](const TempDirectory& dir) {
           std::filesystem::remove(dir.PathOf("HIGH.DAT"));
           std::filesystem::create_symlink("fifo", dir.PathOf("HIGH.DAT"));
         },
     .wantTable = kWithMine,
     .wantNames = {"HIGH.DAT", "fifo"},
     .check =
         [](const TempDirectory& dir) {
           EXPECT_TRUE(std::filesystem::is_fifo(dir.PathOf("fifo")));
           EXPECT_FALSE(std::filesystem::is_symlink(dir.PathOf("HIGH.DAT")));
         }},
    {.name = "ReadOnlyFileIsReadAndReplaced",
     .arrange = [](const TempDirectory& dir) { MakeReadOnly(dir, false); },
     .readOnly = true,
     .wantTable = kWithMine,
     .check =
         [](const TempDirectory& dir) {
           struct stat info {};
           ASSERT_EQ(stat(dir.PathOf("HIGH.DAT").c_str(), &info), 0);
           EXPECT_EQ(info.st_mode & 07777, 0444u);
         }},
    {.name = "ReadOnlyDirectoryIsReadAndTheSaveFails",
     .arrange = [](const TempDirectory& dir) { MakeReadOnly(dir, true); },
     .readOnly = true,
     .wantSaveOutput = "Runtime error 013 at 0C5E:01D9.\r\n"},
    // A shared games directory: the table is rewritten in place, the same
    // file with the same mode, and another game's save meanwhile is kept.
    {.name = "WritableFileInAReadOnlyDirectoryIsRewrittenInPlace",
     .arrange = MakeSharedTable,
     .readOnly = true,
     .wantTable = kWithMine,
     .check = StillTheSharedTable},
    {.name = "InPlaceSaveKeepsAnotherGamesSaveMeanwhile",
     .arrange = MakeSharedTable,
     .readOnly = true,
     .beforeSave = AnotherGameSaves,
     .wantTable = kWithOther},
    {.name = "FileSizeLimitAtARecordIsFileTooLarge",
     .fault = SizeLimit(100),
     .wantSaveOutput = "Runtime error 027 at 0C5E:0236.\r\n"},
    {.name = "FileSizeLimitInsideARecordIsAShortWrite",
     .fault = SizeLimit(110),
     .wantSaveOutput = "Runtime error 101 at 0C5E:0236.\r\n"},
    {.name = "CreateFails",
     .fault = FailAt(FileStep::Create, EROFS),
     .wantSaveOutput = "Runtime error 030 at 0C5E:01D9.\r\n"},
    {.name = "SettingThePermissionsFails",
     .fault = FailAt(FileStep::SetMode, EPERM),
     .wantSaveOutput = "Runtime error 001 at 0C5E:01D9.\r\n"},
    {.name = "DiskFull",
     .fault = FailAt(FileStep::Write, ENOSPC),
     .wantSaveOutput = "Runtime error 028 at 0C5E:0236.\r\n"},
    {.name = "FlushFails",
     .fault = FailAt(FileStep::Flush, EIO),
     .wantSaveOutput = "Runtime error 005 at 0C5E:025B.\r\n"},
    {.name = "CloseFails",
     .fault = FailAt(FileStep::CloseAfterWrite, EIO),
     .wantSaveOutput = "Runtime error 005 at 0C5E:0270.\r\n"},
    {.name = "RenameFails",
     .fault = FailAt(FileStep::Rename, EXDEV),
     .wantSaveOutput = "Runtime error 018 at 0C5E:0291.\r\n"},
    {.name = "FileSystemWithoutUnnamedFiles",
     .fault = FailAt(FileStep::Create, EOPNOTSUPP),
     .wantTable = kWithMine},
    // A pid above any the system hands out (2^22 at most) belongs to no process.
    {.name = "TemporaryOfADeadProcessIsRemoved",
     .arrange =
         [](const TempDirectory& dir) {
           dir.Write("HIGH.DAT-99999999.tmp", kOld);
           dir.Write("HIGH.DAT-" + std::to_string(getppid()) + ".tmp", kOld);
         },
     .wantTable = kWithMine,
     .wantNames = {"HIGH.DAT", "HIGH.DAT-" + std::to_string(getppid()) + ".tmp"}},
    {.name = "AnotherGameSavedMeanwhile", .beforeSave = AnotherGameSaves, .wantTable = kWithOther},
};

class HighFileFault : public ::testing::TestWithParam<HighFileCase> {};

std::vector<std::pair<std::string, std::int32_t>> NamesAndScores(
    std::span<const std::uint8_t> file) {
  std::vector<std::pair<std::string, std::int32_t>> table;
  if (file.size() != kHighFileSize) return table;
  HighScoreTable entries;
  ParseHighScoreFile(std::span<const std::uint8_t, kHighFileSize>(file.data(), kHighFileSize),
                     entries);
  for (int i = 1; i <= 10; ++i)
    table.emplace_back(HighScoreName(entries[i]), entries[i].Score);
  return table;
}

TEST_P(HighFileFault, KeepsTheTableOrStopsAsTheGameDoes) {
  const HighFileCase& c = GetParam();
  TempDirectory dir;
  dir.Write("HIGH.DAT", kOld);
  if (c.arrange) c.arrange(dir);

  HighScoreGame g{dir};
  g.machine.files.faultHook = c.fault;
  int loadCode;
  {
    const FilesAsNobody run(c.readOnly);
    loadCode = g.ExitCodeOf(LoadHighScores);
  }
  if (!c.wantLoadOutput.empty()) {
    EXPECT_EQ(loadCode, 0);
    EXPECT_EQ(g.host.Output(), c.wantLoadOutput);
    return;
  }
  ASSERT_EQ(loadCode, -1) << g.host.Output();
  EXPECT_EQ(NamesAndScores(FormatHighScoreFile(g.game.state.HighScores)), NamesAndScores(kOld));

  if (c.beforeSave) c.beforeSave(dir);
  g.game.state.Score = 275;
  g.host.TypeText("Me\r");
  int saveCode;
  {
    const FilesAsNobody run(c.readOnly);
    saveCode = g.ExitCodeOf(CheckHighScore);
  }

  EXPECT_EQ(g.host.Output(), c.wantSaveOutput);
  if (c.wantSaveOutput.empty()) {
    EXPECT_EQ(saveCode, -1);
    EXPECT_EQ(NamesAndScores(dir.Read("HIGH.DAT")), c.wantTable);
    // The table shown from now on is the one saved.
    EXPECT_EQ(NamesAndScores(FormatHighScoreFile(g.game.state.HighScores)), c.wantTable);
    EXPECT_EQ(g.host.Count(Moment::Saved), 1);
  } else {
    EXPECT_EQ(g.host.Count(Moment::Saved), 0);
    EXPECT_EQ(dir.Read("HIGH.DAT"), kOld);
  }
  EXPECT_EQ(dir.Names(), c.wantNames);
  if (c.check) c.check(dir);
}

INSTANTIATE_TEST_SUITE_P(Cases, HighFileFault, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<HighFileCase>& param) {
                           return std::string(param.param.name);
                         });

}  // namespace
}  // namespace zizuvu::test
