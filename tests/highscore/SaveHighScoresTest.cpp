#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <random>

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

// A child process saves the new and the old table in turn, for ever, and is
// killed at a random moment once its first save is done; whenever that is,
// HIGH.DAT is one table or the other, whole.
TEST(SaveHighScores, FileSurvivesAProcessKilledDuringTheSave) {
  TempDirectory dir;
  dir.Write("HIGH.DAT", kOld);
  std::mt19937 random(20240611);
  std::uniform_int_distribution<int> pause(0, 8000);
  int sawOld = 0;
  int sawNew = 0;
  for (int round = 0; round < 300; ++round) {
    int started[2];
    ASSERT_EQ(pipe(started), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(started[0]);
      HighScoreGame g{dir};
      for (int save = 0;; ++save) {
        LoadTable(g.game, save % 2 == 0 ? kNew : kOld);
        SaveHighScores(g.game);
        if (save == 0 && write(started[1], "s", 1) != 1) _exit(1);
      }
    }
    close(started[1]);
    char signal = 0;
    ASSERT_EQ(read(started[0], &signal, 1), 1);
    close(started[0]);
    usleep(static_cast<useconds_t>(pause(random)));
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    const Bytes now = dir.Read("HIGH.DAT");
    ASSERT_TRUE(now == kOld || now == kNew) << "round " << round << ": " << now.size() << " bytes";
    sawOld += now == kOld;
    sawNew += now == kNew;
    // At most the killed save's temporary file is left, never one per kill.
    EXPECT_LE(dir.Names().size(), 2u) << "round " << round;
  }
  // Both tables turned up, so the kills did land at different points of the saves.
  EXPECT_GT(sawOld, 0);
  EXPECT_GT(sawNew, 0);
  // The next save clears away what the killed ones left.
  HighScoreGame g{dir};
  LoadTable(g.game, kNew);
  SaveHighScores(g.game);
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"HIGH.DAT"});
}

}  // namespace
}  // namespace zizuvu::test
