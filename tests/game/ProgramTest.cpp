/*
 * Runs the whole program on a headless host and checks its main cycle: intro, title, game or demo,
 * and high-score check. Each test types the intro key, then steers the run from an onMoment
 * handler, which types keys, changes GameState and records values as moments are signalled.
 * RunProgram never returns, so a run needs an ending: a break pressed by the handler, or the stop
 * in the intro when HIGH.DAT is gone. The closing checks compare what was recorded, the moment
 * counts, the speaker log or the bytes of HIGH.DAT.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../screens/ScreenText.h"
#include "GameFixture.h"
#include "platform/ExitCodes.h"

namespace zizuvu::test {
namespace {

// Reads the score back from the screen, at the position and in the colour DrawTitle uses, so it
// shows what was drawn and not what state.Score holds now.
std::string TitleScoreLine(const Game& game) {
  return ReadGraphicsText(game.graph, 20, 150, 9);
}

// The jingle's 250 Hz click opens each of its 24 notes; nothing else sounds 250 Hz.
int JingleClicks(const HeadlessHost& host, std::size_t from) {
  // The log holds timer divisors, not frequencies. `from` limits the count to what was logged
  // since an earlier mark.
  const auto& log = host.SpeakerLog();
  return static_cast<int>(
      std::count_if(log.begin() + static_cast<long>(from), log.end(),
                    [](const auto& c) { return c.divisor == Speaker::kTimerHz / 250; }));
}

// Sends the ball below the paddle line: the next frame loses it.
void DropBall(GameState& state) {
  state.PosY = 400;
}

TEST(ProgramStart, ShowsScoreZeroOnTheFirstTitleAfterTheIntroAndSprites) {
  HighScoreDirectory files(TableOf(30000));
  ProgramRun run(files);
  // A leftover score that RunProgram has to clear before the first title is drawn.
  run.game.state.Score = 999;
  // Answers the ReadKey at the end of the intro; without it the run would not get past that
  // screen.
  run.host.Type(Key::Char(' '));
  std::string scoreLine;
  bool spritesMade = false;
  run.host.onMoment = [&](Machine& m, Moment moment) {
    if (moment != Moment::Title) return;
    scoreLine = TitleScoreLine(run.game);
    // PauseBackground is the last buffer MakeSprites allocates, so together with BallImage it
    // shows that the sprites were made before the title.
    spritesMade = !run.game.state.BallImage.empty() && !run.game.state.PauseBackground.empty();
    run.host.PressBreak(m.clock.Now());
  };
  EXPECT_EQ(run.Run(), exit_code::kBreak);
  EXPECT_EQ(scoreLine, "Score: 0");
  EXPECT_TRUE(spritesMade);
  EXPECT_EQ(run.host.Count(Moment::Intro), 1);
  EXPECT_EQ(run.host.Count(Moment::Title), 1);
}

TEST(ProgramStart, EndsInTheIntroWhenThereIsNoHighScoreFile) {
  HighScoreDirectory files(TableOf(30000));
  std::filesystem::remove(files.File());
  ProgramRun run(files);
  run.host.Type(Key::Char(' '));
  // LoadHighScores stops the program with code 0 while still inside ShowIntro, after Moment::Intro
  // and before the first title.
  EXPECT_EQ(run.Run(), 0);
  EXPECT_NE(run.host.Output().find("No Highscore file found"), std::string::npos);
  EXPECT_EQ(run.host.Count(Moment::Intro), 1);
  EXPECT_EQ(run.host.Count(Moment::Title), 0);
}

// A game that ends with 7 points, then two demos: one stopped by a key, one
// that loses its ships. The title shows the game's score throughout.
TEST(ProgramDemo, LeavesTheTitleScoreAsTheLastGameLeftIt) {
  // With every entry at 30000 no score in this test reaches the table, so name entry never
  // interrupts the run.
  HighScoreDirectory files(TableOf(30000));
  ProgramRun run(files);
  GameState& s = run.game.state;
  run.host.Type(Key::Char(' '));
  std::vector<std::string> titleLines;
  std::vector<std::int16_t> savedScores;
  int demos = 0;
  run.host.onMoment = [&](Machine& m, Moment moment) {
    switch (moment) {
      case Moment::Title:
        titleLines.push_back(TitleScoreLine(run.game));
        // Only the first title gets a key and leads to a game. The second and third are left alone
        // for ten colour cycles, so each leads to a demo.
        if (titleLines.size() == 1) run.host.Type(Key::Char(' '), m.clock.Now());
        if (titleLines.size() == 4) run.host.PressBreak(m.clock.Now());
        break;
      case Moment::Level:
        // Set at the level, because RunProgram zeroes Score between the title and the first level.
        if (!s.DemoMode) s.Score = 7;
        break;
      case Moment::Demo:
        ++demos;
        // RunProgram saves the score before it signals the demo. A second 7 here proves that the
        // first demo put the saved score back.
        savedScores.push_back(s.SavedScore);
        EXPECT_EQ(s.Score, (s.Level - 1) * 36);
        break;
      case Moment::Serve:
        // One second of virtual time after the serve, so the first demo is ended by the key while
        // the ball is in play.
        if (s.DemoMode && demos == 1) run.host.Type(Key::Char('x'), m.clock.Now() + 1'000'000);
        break;
      case Moment::Frame:
        if (!s.DemoMode || demos == 2) DropBall(s);
        break;
      default:
        break;
    }
  };
  EXPECT_EQ(run.Run(), exit_code::kBreak);
  EXPECT_EQ(titleLines, (std::vector<std::string>{"Score: 0", "Score: 7", "Score: 7", "Score: 7"}));
  EXPECT_EQ(savedScores, (std::vector<std::int16_t>{7, 7}));
  // The game played, and the one the break key began from the last title.
  EXPECT_EQ(run.host.Count(Moment::Game), 2);
  EXPECT_EQ(run.host.Count(Moment::Name), 0);
  // Three balls in the game and three in the second demo; the demo stopped by the key loses none.
  EXPECT_EQ(run.host.Count(Moment::Lost), 6);
}

struct DemoEndCase {
  const char* name;
  bool stoppedByKey;
  // How many times name entry is expected to run, 0 or 1.
  int nameEntries;
};

class ProgramDemoEnd : public ::testing::TestWithParam<DemoEndCase> {};

// With a table that any score beats: a key ends a demo without a check; lost
// ships run the check and name entry with the demo's score.
TEST_P(ProgramDemoEnd, RunsTheHighScoreCheckOnlyWhenTheShipsAreLost) {
  const DemoEndCase& c = GetParam();
  HighScoreDirectory files(TableOf(0));
  ProgramRun run(files);
  GameState& s = run.game.state;
  run.host.Type(Key::Char(' '));
  std::vector<std::string> titleLines;
  std::int16_t demoScore = 0;
  run.host.onMoment = [&](Machine& m, Moment moment) {
    switch (moment) {
      case Moment::Title:
        titleLines.push_back(TitleScoreLine(run.game));
        // The first title gets no key, so its colour cycles run out and the demo starts.
        if (titleLines.size() == 2) run.host.PressBreak(m.clock.Now());
        break;
      case Moment::Level:
        if (!s.DemoMode) break;
        // The extra point matters on level 1, where the preset score is 0 and would not beat a
        // table of zeros.
        s.Score = static_cast<std::int16_t>((s.Level - 1) * 36 + 1);
        demoScore = s.Score;
        break;
      case Moment::Serve:
        if (c.stoppedByKey) run.host.Type(Key::Char('x'), m.clock.Now() + 500'000);
        break;
      case Moment::Frame:
        if (!c.stoppedByKey) DropBall(s);
        break;
      case Moment::Name:
        // Name entry comes back here for every key.
        if (run.host.Count(Moment::Name) > 1) break;
        // Name entry runs before RunProgram restores SavedScore, so it still sees the demo's own
        // score.
        EXPECT_EQ(s.Score, demoScore);
        EXPECT_TRUE(s.DemoMode);
        run.host.TypeText("DEMO\r", m.clock.Now());
        break;
      default:
        break;
    }
  };
  EXPECT_EQ(run.Run(), exit_code::kBreak);
  EXPECT_EQ(run.host.Count(Moment::Demo), 1);
  // The moment is signalled once for each of the five keys in "DEMO\r".
  EXPECT_EQ(run.host.Count(Moment::Name), 5 * c.nameEntries);
  // The second title shows the saved 0 again, although the demo scored at least 1.
  EXPECT_EQ(titleLines, (std::vector<std::string>{"Score: 0", "Score: 0"}));
  std::ifstream file(files.File(), std::ios::binary);
  const std::vector<char> bytes{std::istreambuf_iterator<char>(file), {}};
  // Ten records of 25 bytes: a length byte, 20 bytes of name and a 4-byte score.
  ASSERT_EQ(bytes.size(), 250u);
  // The score starts at byte 21, low byte first; two bytes are enough for the values used here.
  const std::int32_t first =
      static_cast<std::uint8_t>(bytes[21]) | static_cast<std::uint8_t>(bytes[22]) << 8;
  EXPECT_EQ(first, c.nameEntries == 1 ? demoScore : 0);
}

INSTANTIATE_TEST_SUITE_P(Ends, ProgramDemoEnd,
                         ::testing::Values(DemoEndCase{"Key", true, 0},
                                           DemoEndCase{"LostShips", false, 1}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// Every demo level is cleared at its first frame; one is made level 17.
TEST(ProgramDemo, DrawsEveryLevelFromOneToSixteenAlsoAfterAClearedLevel) {
  HighScoreDirectory files(TableOf(30000));
  // A fixed seed makes the drawn levels, and so the counts below, the same on each run.
  ProgramRun run(files, 20240601);
  GameState& s = run.game.state;
  run.host.Type(Key::Char(' '));
  constexpr int kDraws = 320;
  std::vector<int> levels;
  int titles = 0;
  run.host.onMoment = [&](Machine& m, Moment moment) {
    switch (moment) {
      case Moment::Title:
        // A second title would mean that the demo ended early; the break then stops the run and
        // the count of draws fails.
        if (++titles == 2) run.host.PressBreak(m.clock.Now());
        EXPECT_EQ(TitleScoreLine(run.game), "Score: 0");
        break;
      case Moment::Level:
        levels.push_back(s.Level);
        EXPECT_EQ(s.Score, (s.Level - 1) * 36) << "draw " << levels.size();
        // Pressed on the keyboard at once: a level cleared at its first frame
        // gives the host no moment to deliver it.
        if (levels.size() == kDraws) m.keyboard.PressBreak();
        break;
      case Moment::Serve:
        // Clearing level 17 takes Level to 18, which would end the level loop. ChooseDemoLevel has
        // to replace it before the loop tests it again.
        if (levels.size() == 5) s.Level = 17;
        // A level is cleared once Score reaches 36 times its number, so level 17 needs 612. Level
        // must therefore be changed before this line.
        s.Score = static_cast<std::int16_t>(36 * s.Level);
        break;
      default:
        break;
    }
  };
  EXPECT_EQ(run.Run(), exit_code::kBreak);
  ASSERT_EQ(levels.size(), static_cast<std::size_t>(kDraws));
  EXPECT_EQ(run.host.Count(Moment::Demo), 1);
  // The break ends the run on the last drawn level before it can be cleared.
  EXPECT_EQ(run.host.Count(Moment::Cleared), kDraws - 1);
  std::array<int, 18> seen{};
  int next = 0;
  for (std::size_t i = 0; i < levels.size(); ++i) {
    ASSERT_GE(levels[i], 1);
    ASSERT_LE(levels[i], 16);
    ++seen[levels[i]];
    // Chance alone gives about 19 such pairs in 319 (15/256 of them), well under the limit of 80
    // checked below.
    if (i > 0 && levels[i] == levels[i - 1] + 1) ++next;
  }
  for (int level = 1; level <= 16; ++level) {
    // An even spread is 20 draws a level; from 10 to 40 is accepted.
    EXPECT_GE(seen[level], kDraws / 16 / 2) << "level " << level;
    EXPECT_LE(seen[level], kDraws / 16 * 2) << "level " << level;
  }
  EXPECT_LT(next, kDraws / 4) << "a cleared level must not lead on to the next";
  EXPECT_EQ(run.host.Count(Moment::Name), 0);
  EXPECT_EQ(JingleClicks(run.host, 0), 0) << "a demo plays no jingle";
}

struct NextRunCase {
  const char* name;
  // Whether the second title is left to start a demo or gets a key for another game.
  bool demo;
};

class ProgramAllLevels : public ::testing::TestWithParam<NextRunCase> {};

// A game whose every level is cleared at its first frame, with Invincible on
// from the first serve: 20000 goes into the table and onto the title, and
// the next game or demo starts afresh.
TEST_P(ProgramAllLevels, ScoresTwentyThousandAfterLevelSeventeenAndStartsTheNextRunAfresh) {
  std::vector<TableEntry> table = TableOf(30000);
  // The lower five entries drop to 100, so 20000 must land in sixth place, below five scores of
  // 30000.
  for (int i = 5; i < 10; ++i)
    table[i].score = 100;
  HighScoreDirectory files(table);
  ProgramRun run(files);
  GameState& s = run.game.state;
  run.host.Type(Key::Char(' '));
  std::vector<int> levels, idleAtLevel, jingleClicks;
  std::size_t logMark = 0;
  std::string secondTitle;
  int titles = 0;
  std::int16_t checkedScore = 0;
  bool nextChecked = false;
  run.host.onMoment = [&](Machine& m, Moment moment) {
    switch (moment) {
      case Moment::Title:
        if (++titles == 2) secondTitle = TitleScoreLine(run.game);
        if (titles == 1 || !GetParam().demo) run.host.Type(Key::Char(' '), m.clock.Now());
        break;
      case Moment::Game:
      case Moment::Demo:
        // Marks the log before the first level is drawn, so that each count taken at Moment::Level
        // covers one DrawLevel only.
        logMark = run.host.SpeakerLog().size();
        if (titles < 2) break;
        EXPECT_FALSE(s.Invincible);
        EXPECT_EQ(s.IdleFrames, 0);
        // One formula serves both cases: a new game is on level 1 with score 0, and a demo has its
        // preset.
        EXPECT_EQ(s.Score, (s.Level - 1) * 36);
        EXPECT_EQ(s.DemoMode, GetParam().demo);
        nextChecked = true;
        m.keyboard.PressBreak();
        break;
      case Moment::Level:
        if (titles > 1) break;
        levels.push_back(s.Level);
        idleAtLevel.push_back(s.IdleFrames);
        jingleClicks.push_back(JingleClicks(run.host, logMark));
        // The tune ends on 'A', code 65, which sounds at 130 Hz and is still on when DrawLevel
        // returns.
        EXPECT_EQ(m.speaker.Divisor(), Speaker::kTimerHz / 130);
        EXPECT_TRUE(m.speaker.On());
        logMark = run.host.SpeakerLog().size();
        break;
      case Moment::Serve:
        if (titles > 1) break;
        if (s.Level == 1) {
          s.Invincible = true;
          // A marker value: RunProgram clears IdleFrames once per run, so levels 2 to 17 should
          // all still find 777.
          s.IdleFrames = 777;
        }
        s.Score = static_cast<std::int16_t>(36 * s.Level);
        break;
      case Moment::Name:
        if (run.host.Count(Moment::Name) > 1) break;
        // RunProgram sets 20000 just before the check, replacing the 612 points left by level 17.
        checkedScore = s.Score;
        run.host.TypeText("HERO\r", m.clock.Now());
        break;
      default:
        break;
    }
  };
  EXPECT_EQ(run.Run(), exit_code::kBreak);
  std::vector<int> allLevels(17);
  for (int i = 0; i < 17; ++i)
    allLevels[i] = i + 1;
  EXPECT_EQ(levels, allLevels);
  EXPECT_EQ(idleAtLevel.front(), 0);
  EXPECT_EQ(std::count(idleAtLevel.begin() + 1, idleAtLevel.end(), 777), 16)
      << "not reset at a level";
  EXPECT_EQ(jingleClicks, std::vector<int>(17, 24));
  EXPECT_EQ(checkedScore, 20000);
  // Score is zeroed only after TitleScreen returns, so the title still shows the finished game's
  // result.
  EXPECT_EQ(secondTitle, "Score: 20000");
  // Shows that the handler's checks on the next run were really reached.
  EXPECT_TRUE(nextChecked);
  EXPECT_EQ(run.host.Count(Moment::Name), 5);

  std::ifstream file(files.File(), std::ios::binary);
  const std::vector<char> bytes{std::istreambuf_iterator<char>(file), {}};
  ASSERT_EQ(bytes.size(), 250u);
  // The sixth record starts at byte 125, so its score is read from bytes 146 and 147: 32 + 78 *
  // 256 = 20000.
  const int sixth = 5 * 25;
  EXPECT_EQ(static_cast<std::uint8_t>(bytes[sixth + 21]) |
                static_cast<std::uint8_t>(bytes[sixth + 22]) << 8,
            20000);
}

INSTANTIATE_TEST_SUITE_P(Next, ProgramAllLevels,
                         ::testing::Values(NextRunCase{"Game", false}, NextRunCase{"Demo", true}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

}  // namespace
}  // namespace zizuvu::test
