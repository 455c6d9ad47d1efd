#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "HighScoreFixture.h"
#include "highscore/HighScores.h"

namespace zizuvu::test {
namespace {

const Bytes kOld = TableFile({500, 450, 400, 350, 300, 250, 200, 150, 100, 50});
const Bytes kNew = TableFile({5000, 4500, 4000, 3500, 3000, 2500, 2000, 1500, 1000, 500});

void LoadTable(Game& game, const Bytes& file) {
  for (int i = 1; i <= 10; ++i) {
    game.state.HighScores[i] = ParseHighScoreRecord(std::span<const std::uint8_t, kHighRecordSize>(
        file.data() + (i - 1) * kHighRecordSize, kHighRecordSize));
  }
}

TEST(SaveHighScores, WritesTheTenEntriesAndSignalsSaved) {
  TempDirectory dir;
  dir.Write("HIGH.DAT", kOld);
  chmod(dir.PathOf("HIGH.DAT").c_str(), 0640);
  HighScoreGame g{dir};
  LoadTable(g.game, kNew);
  g.game.state.HighScores[11] = g.game.state.HighScores[1];  // the overflow slot is never saved
  int savedSeen = -1;
  g.host.onMoment = [&](Machine&, Moment moment) {
    if (moment == Moment::Saved) savedSeen = dir.Read("HIGH.DAT") == kNew;
  };

  SaveHighScores(g.game);

  EXPECT_EQ(savedSeen, 1);  // the file is complete when the moment comes
  EXPECT_EQ(dir.Read("HIGH.DAT"), kNew);
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"HIGH.DAT"});
  struct stat info {};
  ASSERT_EQ(stat(dir.PathOf("HIGH.DAT").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST(SaveHighScores, CreatesHIGHDATWhenThereIsNone) {
  TempDirectory dir;
  HighScoreGame g{dir};
  LoadTable(g.game, kNew);
  SaveHighScores(g.game);
  EXPECT_EQ(dir.Read("HIGH.DAT"), kNew);
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"HIGH.DAT"});
}

// A HIGH.DAT that is a link (a score file kept elsewhere) is read through
// the link, and the save replaces the file it leads to, keeping the link.
TEST(SaveHighScores, WritesThroughALinkNamedHIGHDAT) {
  TempDirectory dir;
  std::filesystem::create_directory(dir.PathOf("scores"));
  dir.Write("scores/table.bin", kOld);
  std::filesystem::create_symlink("scores/table.bin", dir.PathOf("high.dat"));
  HighScoreGame g{dir};
  LoadHighScores(g.game);
  EXPECT_EQ(g.game.state.HighScores[1].Score, 500);
  LoadTable(g.game, kNew);
  SaveHighScores(g.game);
  EXPECT_TRUE(std::filesystem::is_symlink(dir.PathOf("high.dat")));
  EXPECT_EQ(dir.Read("scores/table.bin"), kNew);
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"high.dat", "scores"}));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.PathOf("scores")),
                          std::filesystem::directory_iterator()),
            1);
}

// A process killed before each step of the save, with an unnamed temporary
// file or a named one, and one killed just after the save: HIGH.DAT is the
// old table or the new one, whole; at most the killed save's temporary file
// is left, and the next save clears it away.
TEST(SaveHighScores, FileSurvivesAProcessKilledDuringTheSave) {
  struct Case {
    const char* name;
    std::optional<FileStep> killedBefore;  // empty: killed once the save is done
    const Bytes& left;
  };
  const Case cases[] = {
      {"before the temporary file is made", FileStep::Create, kOld},
      {"before it takes the old file's mode", FileStep::SetMode, kOld},
      {"before the records are written", FileStep::Write, kOld},
      {"before they are flushed", FileStep::Flush, kOld},
      {"before the file is closed", FileStep::CloseAfterWrite, kOld},
      {"before the rename", FileStep::Rename, kOld},
      {"after the save", std::nullopt, kNew},
  };
  for (const bool unnamed : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(unnamed ? "unnamed" : "named") + " temporary file, killed " +
                   c.name);
      TempDirectory dir;
      dir.Write("HIGH.DAT", kOld);
      const pid_t child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        HighScoreGame g{dir};
        g.machine.files.faultHook = [&](FileStep step, std::size_t&) {
          if (step == c.killedBefore) raise(SIGKILL);
          // Where the file system has no unnamed files, the save names its file.
          return step == FileStep::Create && !unnamed ? EOPNOTSUPP : 0;
        };
        LoadTable(g.game, kNew);
        SaveHighScores(g.game);
        raise(SIGKILL);
      }
      int status = 0;
      ASSERT_EQ(waitpid(child, &status, 0), child);
      ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
      EXPECT_EQ(dir.Read("HIGH.DAT"), c.left);
      EXPECT_LE(dir.Names().size(), 2u);
      HighScoreGame g{dir};
      LoadTable(g.game, kNew);
      SaveHighScores(g.game);
      EXPECT_EQ(dir.Names(), std::vector<std::string>{"HIGH.DAT"});
    }
  }
}

}  // namespace
}  // namespace zizuvu::test
