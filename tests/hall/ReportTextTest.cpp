#include "host/replay/ReportText.h"

#include <gtest/gtest.h>

#include <string>

#include "host/recording/RecordingChecks.h"

namespace zizuvu {
namespace {

std::string Report(const std::string& rest) {
  return "replay " + std::string(ProgramVersion()) + "\nrecording 0\n" + rest;
}

TEST(ReportText, KeepsTheGamesAndTheReplaysOwnRecordingByteForByte) {
  ReplayReport report;
  report.verdict = {Verdict::Kind::Ok, "ok score 5 time 1.000000 s"};
  report.games = {{.score = 5, .level = 1, .name = "A", .startUs = 10, .endUs = 20},
                  {.score = 7,
                   .level = 2,
                   .name = std::nullopt,
                   .startUs = 30,
                   .endUs = 40,
                   .speed = GameSpeed::Fast,
                   .clears = {{1, 31, 35}, {2, 36, 39}}}};
  report.ownRecording = "# start\nat 10\nkey a\ngame 1 1 1 1 -\nkeys 3\n\n\n";
  const std::optional<ReplayReport> read = ReadReport(WriteReport(report));
  ASSERT_TRUE(read);
  EXPECT_EQ(read->ownRecording, report.ownRecording);
  ASSERT_EQ(read->games.size(), 2u);
  EXPECT_EQ(read->games[0].name, "A");
  EXPECT_EQ(read->games[1].endUs, 40u);
  EXPECT_EQ(read->games[0].speed, GameSpeed::Normal);
  EXPECT_EQ(read->games[1].speed, GameSpeed::Fast);
  EXPECT_TRUE(read->games[0].clears.empty());
  ASSERT_EQ(read->games[1].clears.size(), 2u);
  EXPECT_EQ(read->games[1].clears[1].level, 2);
  EXPECT_EQ(read->games[1].clears[1].serveUs, 36u);
  EXPECT_EQ(read->games[1].clears[1].brickUs, 39u);
}

TEST(ReportText, AReportWithoutTheKeysItOwesIsUnreadable) {
  const std::string ok = "verdict 0 - ok\ngame 5 1 10 20 normal -\n";
  const std::string mismatch = "verdict 1 score mismatch score: x\n";
  const struct {
    const char* what;
    std::string text;
    bool readable;
  } cases[] = {
      {"an ok run with its keys", Report(ok + "keys 6\nat 10\n"), true},
      {"a mismatch without keys", Report(mismatch + "keys 0\n"), true},
      {"no keys line", Report(ok), false},
      {"an ok run without keys", Report(ok + "keys 0\n"), false},
      {"a mismatch with keys", Report(mismatch + "keys 6\nat 10\n"), false},
      {"fewer keys than said", Report(ok + "keys 7\nat 10\n"), false},
      {"more keys than said", Report(ok + "keys 5\nat 10\n"), false},
      {"a size that is no number", Report(ok + "keys six\nat 10\n"), false},
      {"a game of a fast run", Report("verdict 0 - ok\ngame 5 1 10 20 fast -\nkeys 6\nat 10\n"),
       true},
      {"a game of no speed", Report("verdict 0 - ok\ngame 5 1 10 20 slow -\nkeys 6\nat 10\n"),
       false},
      {"a game with the levels it cleared",
       Report(ok + "clear 1 11 15\nclear 2 16 19\nkeys 6\nat 10\n"), true},
      {"a cleared level before any game",
       Report("verdict 0 - ok\nclear 1 11 15\n" + ok.substr(15) + "keys 6\nat 10\n"), false},
      {"a cleared level without its last brick", Report(ok + "clear 1 11\nkeys 6\nat 10\n"), false},
      {"a cleared level with more than its times", Report(ok + "clear 1 11 15 2\nkeys 6\nat 10\n"),
       false},
      {"a game without its speed", Report("verdict 0 - ok\ngame 5 1 10 20 -\nkeys 6\nat 10\n"),
       false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ReadReport(c.text).has_value(), c.readable) << c.what;
}

}  // namespace
}  // namespace zizuvu
