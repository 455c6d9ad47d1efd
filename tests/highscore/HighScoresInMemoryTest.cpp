/*
 * Runs the load, check and save path against a table held by the machine's file layer, while a
 * real directory stands by to show whether the disk was touched.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "HighScoreFixture.h"
#include "highscore/HighFile.h"
#include "highscore/HighScoreTable.h"
#include "highscore/HighScores.h"

namespace zizuvu::test {
namespace {

const Bytes kOld = TableFile({500, 450, 400, 350, 300, 250, 200, 150, 100, 50});

// A disk kept in memory: the game loads, saves and loads again as from a
// file, and the data directory is never read or written.
TEST(HighScoresInMemory, AreLoadedSavedAndLoadedAgainWithoutTheDisk) {
  TempDirectory dir;
  // The disk holds different scores from kOld, so a load or save that reached it would show in the
  // comparisons.
  dir.Write("HIGH.DAT", TableFile({9, 8, 7, 6, 5, 4, 3, 2, 1, 0}));
  HighScoreGame g{dir};
  g.machine.files.KeepInMemory("HIGH.DAT", kOld);
  LoadHighScores(g.game);
  const HighFileBytes loaded = FormatHighScoreFile(g.game.state.HighScores);
  EXPECT_EQ(Bytes(loaded.begin(), loaded.end()), kOld);

  // 275 falls between 300 in fifth place and 250 in sixth, so it takes entry 6; 100 moves from
  // ninth to tenth and 50 drops out.
  g.game.state.Score = 275;
  g.host.TypeText("Me\r");
  CheckHighScore(g.game);
  EXPECT_EQ(g.host.Count(Moment::Saved), 1);

  HighScoreGame again{dir};
  // Hands the saved bytes to a second machine, whose own game state starts fresh.
  again.machine.files = g.machine.files;
  LoadHighScores(again.game);
  EXPECT_EQ(HighScoreName(again.game.state.HighScores[6]), "Me");
  EXPECT_EQ(again.game.state.HighScores[6].Score, 275);
  EXPECT_EQ(again.game.state.HighScores[10].Score, 100);
  EXPECT_EQ(dir.Read("HIGH.DAT"), TableFile({9, 8, 7, 6, 5, 4, 3, 2, 1, 0}));
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"HIGH.DAT"});
}

TEST(HighScoresInMemory, OnlyTheFileKeptIsThere) {
  HighScoreGame g{"/nonexistent"};
  // Kept in lower case and asked for in upper case: the lookup ignores case.
  g.machine.files.KeepInMemory("high.dat", kOld);
  std::array<std::uint8_t, 10> buffer{};
  EXPECT_TRUE(g.machine.files.Read("HIGH.DAT", buffer).found);
  EXPECT_FALSE(g.machine.files.Read("OTHER.DAT", buffer).found);
}

}  // namespace
}  // namespace zizuvu::test
