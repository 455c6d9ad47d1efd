#include <gtest/gtest.h>

#include <cstdint>
#include <regex>
#include <string>
#include <vector>

#include "ProgramProcess.h"
#include "host/headless/GameScores.h"

namespace zizuvu {
namespace {

using test::ProgramProcess;

// From the intro to a game that loses its three balls and leaves its
// name, NAME, in a table any score enters.
std::string AGame(const std::string& name, bool fromTheIntro) {
  return std::string(fromTheIntro ? "wait intro\nkey Space\n" : "") +
         "wait title\nkey Space\nwait serve\nkey Right Right\nwait lost 3\nwait name\ntext \"" +
         name + "\"\nkey Enter\nwait saved\n";
}

constexpr const char* kThenTheDemo = "wait title\nwait demo\nsleep 3000\n";

// The score saved in HIGH.DAT's table under `name`; -1 when none is.
int SavedScore(const std::string& table, const std::string& name) {
  constexpr std::size_t kEntry = 25;  // name length, 20 characters, 32-bit score
  for (std::size_t at = 0; at + kEntry <= table.size(); at += kEntry) {
    if (table.substr(at + 1, static_cast<std::uint8_t>(table[at])) != name) continue;
    std::uint32_t score = 0;
    for (int byte = 3; byte >= 0; --byte)
      score = score << 8 | static_cast<std::uint8_t>(table[at + 21 + byte]);
    return static_cast<int>(score);
  }
  return -1;
}

struct GamesCase {
  const char* name;
  std::string script;
  std::vector<std::string> players;  // the names the games saved, in order
  const char* said;                  // "{}" stands for each player's score
};

void PrintTo(const GamesCase& c, std::ostream* out) {
  *out << c.name;
}

class VerifyGames : public testing::TestWithParam<GamesCase> {};

// The verdict tells what the games played from the title ended with, never
// the score of a demo the recording ended in: the score of each game is
// the one it saved in the high-score table.
TEST_P(VerifyGames, TheVerdictSaysWhatTheGamesEndedWith) {
  const GamesCase& c = GetParam();
  ProgramProcess run;
  run.WriteFile("HIGH.DAT", test::LowTable());
  ASSERT_EQ(run.RunScript(c.script, "--seed 3 --record rec.keys"), 0) << run.Stderr();
  const std::string table = run.ReadFile("HIGH.DAT");
  std::string said = c.said;
  for (const std::string& player : c.players) {
    const int score = SavedScore(table, player);
    ASSERT_GE(score, 0) << player << " saved no score";
    said.replace(said.find("{}"), 2, std::to_string(score));
  }
  ASSERT_EQ(run.Run("--verify rec.keys"), 0) << run.Stdout() << run.Stderr();
  EXPECT_TRUE(std::regex_match(
      run.Stdout(), std::regex("rec\\.keys: ok " + said + " time [0-9]+\\.[0-9]{6} s\n")))
      << run.Stdout();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VerifyGames,
    testing::Values(
        GamesCase{"AGameThenTheDemo", AGame("Tester", true) + kThenTheDemo, {"Tester"}, "score {}"},
        GamesCase{"OnlyTheDemo",
                  "wait intro\nkey Space\nwait title\nwait demo\nsleep 3000\n",
                  {},
                  "no game"},
        GamesCase{"TwoGames",
                  AGame("First", true) + AGame("Second", false) + "wait title\n",
                  {"First", "Second"},
                  "scores {} {}"},
        GamesCase{"TwoGamesThenTheDemo",
                  AGame("First", true) + AGame("Second", false) + kThenTheDemo,
                  {"First", "Second"},
                  "scores {} {}"}),
    [](const testing::TestParamInfo<GamesCase>& c) { return c.param.name; });

// A game broken off is told with the score it had when the run ended.
TEST(VerifyGamesUnderWay, AGameBrokenOffHasTheScoreTheRecordingEndedWith) {
  ProgramProcess run;
  run.WriteFile("HIGH.DAT", test::LowTable());
  ASSERT_EQ(run.RunScript("wait intro\nkey Space\nwait title\nkey Space\nwait serve\n"
                          "key Right Right\nwait lost 1\nsleep 2000\n",
                          "--seed 3 --record rec.keys"),
            0)
      << run.Stderr();
  std::smatch end;
  const std::string recording = run.ReadFile("rec.keys");
  ASSERT_TRUE(std::regex_search(recording, end, std::regex("\n# score ([0-9]+)\n"))) << recording;
  ASSERT_EQ(run.Run("--verify rec.keys"), 0) << run.Stdout();
  EXPECT_TRUE(run.Stdout().starts_with("rec.keys: ok score " + end[1].str() + " time "))
      << run.Stdout();
}

TEST(ScoresText, SaysEachScoreUntilThereAreTooManyThenTheBestAndHowMany) {
  const struct {
    std::vector<int> scores;
    const char* said;
  } cases[] = {
      {{}, "no game"},
      {{72}, "score 72"},
      {{72, 150}, "scores 72 150"},
      {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, "scores 1 2 3 4 5 6 7 8 9 10"},
      {{1, 2, 3, 4, 5, 60, 7, 8, 9, 10, 11}, "11 games, best score 60"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ScoresText(c.scores), c.said);
}

}  // namespace
}  // namespace zizuvu
