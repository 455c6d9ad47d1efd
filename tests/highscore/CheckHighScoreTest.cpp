#include <gtest/gtest.h>

#include "HighScoreFixture.h"
#include "highscore/HighFile.h"
#include "highscore/HighScores.h"

namespace zizuvu::test {
namespace {

struct InsertCase {
  const char* label;
  std::array<std::int32_t, 10> table;
  std::int16_t score;
  int wantPlace;  // 0: the score does not enter
};

constexpr std::array<std::int32_t, 10> kDescending = {400, 360, 320, 280, 240,
                                                      200, 160, 120, 80,  40};

const std::vector<InsertCase> kInsertCases = {
    {"a tie stays below the older entry", kDescending, 360, 3},
    {"equal to entry 10 does not enter", kDescending, 40, 0},
    {"below entry 10 does not enter", kDescending, 39, 0},
    {"one above entry 10 takes its place", kDescending, 41, 10},
    {"a new best moves 1..9 down", kDescending, 401, 1},
    {"20000 for clearing every level", kDescending, 20000, 1},
    {"0 does not enter a table of zeros", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0, 0},
    {"0 enters above a negative score", {9, 8, 7, 6, 5, 4, 3, 2, 1, -1}, 0, 10},
    {"a negative score enters above a lower one", {9, 8, 7, 6, 5, -3, -4, -5, -6, -7}, -4, 8},
    {"out of order: above the first lower entry", {200, 300, 50, 250, 10, 500, 0, 0, 0, 0}, 150, 3},
    {"out of order: a lower entry further down is not looked at",
     {100, 300, 200, 250, 10, 500, 0, 0, 0, 0},
     90,
     5},
    {"scores beyond 16 bits are compared in full",
     {70000, -70000, 0, 0, 0, 0, 0, 0, 0, 0},
     32767,
     2},
};

TEST(CheckHighScore, InsertsAboveTheFirstLowerEntry) {
  for (const InsertCase& c : kInsertCases) {
    SCOPED_TRACE(c.label);
    TempDirectory dir;
    const Bytes before = TableFile(c.table);
    dir.Write("HIGH.DAT", before);
    HighScoreGame g{dir};
    LoadHighScores(g.game);
    const auto old = g.game.state.HighScores;
    g.game.state.Score = c.score;
    g.host.Type(Key::Char(13));  // Enter at once: an empty name

    CheckHighScore(g.game);

    const auto& now = g.game.state.HighScores;
    if (c.wantPlace == 0) {
      EXPECT_EQ(g.host.Count(Moment::Name), 0);
      EXPECT_EQ(g.host.Count(Moment::Saved), 0);
      for (int i = 1; i <= 11; ++i) {
        EXPECT_EQ(now[i].Name, old[i].Name) << i;
        EXPECT_EQ(now[i].Score, old[i].Score) << i;
      }
      EXPECT_EQ(dir.Read("HIGH.DAT"), before);
      continue;
    }
    EXPECT_EQ(g.game.state.I, c.wantPlace);
    const int at = c.wantPlace;
    for (int i = 1; i < at; ++i) {
      EXPECT_EQ(now[i].Name, old[i].Name) << i;
      EXPECT_EQ(now[i].Score, old[i].Score) << i;
    }
    for (int i = at + 1; i <= 11; ++i) {
      EXPECT_EQ(now[i].Name, old[i - 1].Name) << i;
      EXPECT_EQ(now[i].Score, old[i - 1].Score) << i;
    }
    // The new entry: an empty name over the characters the displaced entry had.
    EXPECT_EQ(now[at].Score, c.score);
    EXPECT_EQ(now[at].Name[0], 0);
    EXPECT_TRUE(std::equal(now[at].Name.begin() + 1, now[at].Name.end(), old[at].Name.begin() + 1));
    // An empty name still rewrites the file.
    EXPECT_EQ(g.host.Count(Moment::Name), 1);
    EXPECT_EQ(g.host.Count(Moment::Saved), 1);
    Bytes want;
    for (int i = 1; i <= 10; ++i) {
      const HighRecord record = FormatHighScoreRecord(now[i]);
      want.insert(want.end(), record.begin(), record.end());
    }
    EXPECT_EQ(dir.Read("HIGH.DAT"), want);
  }
}

// The whole file after a new entry, byte for byte, worked out by hand: the
// entries that did not move are as read, the moved ones carry their tails,
// and the new name is typed over the tail of the entry it displaced.
TEST(CheckHighScore, RewritesTheFileByteForByte) {
  TempDirectory dir;
  const std::vector<Bytes> records = {
      Record("Ann", 500, "xyz", 0x11),
      Record("Bob", 400, "", 0xFF),
      Record("Cy", 300, "OLDNAMEBYTES", 0x7E),
      Record("Dee", 200),
      Record("Eve", 100, "q"),
      Record("Fay", 90, "", 0x01),
      Record("Gus", 80, "zz", 0x02),
      Record("Hal", 70),
      Record("Ivy", 60, "t", 0x03),
      Record("Jo", 50, "last", 0x04),
  };
  dir.Write("HIGH.DAT", Concat(records));
  HighScoreGame g{dir};
  LoadHighScores(g.game);
  g.game.state.Score = 350;
  g.host.TypeText("Zed\r");

  CheckHighScore(g.game);

  Bytes typed = records[2];  // the displaced entry's field, the new name over its front
  typed[0] = 3;
  typed[1] = 'Z';
  typed[2] = 'e';
  typed[3] = 'd';
  typed[21] = 350 & 0xFF;
  typed[22] = 350 >> 8;
  typed[23] = 0;
  typed[24] = 0;
  const Bytes want = Concat({records[0], records[1], typed, records[2], records[3], records[4],
                             records[5], records[6], records[7], records[8]});
  EXPECT_EQ(dir.Read("HIGH.DAT"), want);
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"HIGH.DAT"});
}

}  // namespace
}  // namespace zizuvu::test
