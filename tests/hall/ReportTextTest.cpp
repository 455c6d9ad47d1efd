#include "host/hall/ReportText.h"

#include <gtest/gtest.h>

#include <string>

#include "host/shared/RecordingChecks.h"

namespace zizuvu {
namespace {

const std::string kRun(64, 'a');
const std::string kGame(64, 'b');

std::string Report(const std::string& rest) {
  return "replay " + std::string(ProgramVersion()) + "\n" + rest;
}

TEST(ReportText, KeepsTheDigestsOfTheRunAndOfEachGame) {
  ReplayReport report;
  report.verdict = {Verdict::Kind::Ok, "ok score 5 time 1.000000 s"};
  report.games = {{.score = 5, .level = 1, .name = "A", .startUs = 10, .endUs = 20},
                  {.score = 7, .level = 2, .name = std::nullopt, .startUs = 30, .endUs = 40}};
  report.runDigest = kRun;
  report.gameDigests = {kGame, std::string(64, 'c')};
  const std::optional<ReplayReport> read = ReadReport(WriteReport(report));
  ASSERT_TRUE(read);
  EXPECT_EQ(read->runDigest, report.runDigest);
  EXPECT_EQ(read->gameDigests, report.gameDigests);
  ASSERT_EQ(read->games.size(), 2u);
  EXPECT_EQ(read->games[1].endUs, 40u);
}

TEST(ReportText, AReportWithoutTheDigestsItOwesIsUnreadable) {
  const std::string ok = "verdict 0 - ok\n";
  const std::string game = "game 5 1 10 20 - ";
  const struct {
    const char* what;
    std::string text;
    bool readable;
  } cases[] = {
      {"an ok run with its digests", Report(ok + "run " + kRun + "\n" + game + kGame + "\n"), true},
      {"a mismatch without one", Report("verdict 1 score mismatch score: x\nrun -\n"), true},
      {"no run line", Report(ok + game + kGame + "\n"), false},
      {"an ok run without its digest", Report(ok + "run -\n"), false},
      {"a mismatch with a digest", Report("verdict 1 score mismatch score: x\nrun " + kRun + "\n"),
       false},
      {"a game without its digest", Report(ok + "run " + kRun + "\n" + game + "\n"), false},
      {"a digest too short", Report(ok + "run " + kRun + "\n" + game + kGame.substr(1) + "\n"),
       false},
      {"a digest not in hex", Report(ok + "run " + std::string(64, 'g') + "\n"), false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ReadReport(c.text).has_value(), c.readable) << c.what;
}

}  // namespace
}  // namespace zizuvu
