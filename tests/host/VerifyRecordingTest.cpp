#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "ProgramProcess.h"
#include "ScratchDirectory.h"
#include "host/headless/Verify.h"
#include "host/recording/RecordingChecks.h"

namespace zizuvu {
namespace {

// A recording of this version at `fps` with `keys`, claiming to end at `t_us`.
std::string Recording(int fps, const std::string& keys, std::uint64_t t_us) {
  return "# zizuvu key recording\n# version " + std::string(ProgramVersion()) +
         "\n# seed 1\n# fps " + std::to_string(fps) + "\n# high-dat " +
         test::Hex(test::LowTable()) + "\n" + keys + "# score 0\n# time-us " +
         std::to_string(t_us) + "\n# digest 0000000000000000\n";
}

// Replays in a scratch directory of its own, as a child of --verify does.
class ReplayLimits : public testing::Test {
  test::InScratchDirectory scratch_;
};

// A day of the demo played flat out is cheap in the recording and dear in
// the replay: the processor-time budget, small here, ends it.
TEST_F(ReplayLimits, AReplayStopsWhenItsProcessorTimeIsSpent) {
  const ReplayBudget tight{.leastSeconds = 0.05,
                           .secondsPerRecordedSecond = 0,
                           .mostSeconds = 1,
                           .framesAfterLastKey = std::nullopt};
  const Verdict verdict = VerifyRecording(
      Recording(100000, "key Space\nsleep 86400000\nquit\n", 86'400'000'000), {}, tight);
  EXPECT_EQ(verdict.kind, Verdict::Kind::Mismatch);
  EXPECT_TRUE(std::regex_match(verdict.text,
                               std::regex("mismatch time: recorded 86400\\.000000 s, the replay "
                                          "gave up at its limit of 0\\.05 s of processor time "
                                          "after [0-9.]+ s")))
      << verdict.text;
}

// What comes after the last key is the rest of a game and then the demo,
// however long the recording claims it ran: a limit on its frames ends it.
TEST_F(ReplayLimits, AReplayStopsAtItsLimitOfFramesAfterTheLastKey) {
  ReplayBudget bounded;
  bounded.framesAfterLastKey = 1000;
  const Verdict verdict = VerifyRecording(
      Recording(0, "key Space\nsleep 86400000\nquit\n", 86'400'000'000), {}, bounded);
  EXPECT_EQ(verdict.kind, Verdict::Kind::Mismatch);
  EXPECT_TRUE(std::regex_match(verdict.text,
                               std::regex("mismatch time: recorded 86400\\.000000 s, the replay "
                                          "gave up at its limit of 1000 play frames after the "
                                          "last key, longer than any game lasts, after "
                                          "[0-9.]+ s")))
      << verdict.text;
}

// Only the frames after the last key count, and a recording that ends
// within them verifies as it does without the limit.
TEST_F(ReplayLimits, TheFramesBeforeTheLastKeyAreNotCounted) {
  const std::string demoThenKey = "wait intro\nkey Space\nwait demo\nwait frame 2000\nkey Space\n";
  const std::string keyThenDemo = "wait intro\nkey Space\nwait demo\nwait frame 2000\n";
  const struct {
    const std::string& script;
    std::uint64_t frames;
    bool ok;
  } cases[] = {
      {demoThenKey, 1000, true},
      {keyThenDemo, 3000, true},
      {keyThenDemo, 1000, false},
  };
  for (const auto& c : cases) {
    test::ProgramProcess program;
    program.WriteFile("HIGH.DAT", test::LowTable());
    ASSERT_EQ(program.RunScript(c.script, "--fps 0 --record run.keys"), 0) << program.Stderr();
    ReplayBudget budget;
    budget.framesAfterLastKey = c.frames;
    const Verdict verdict = VerifyRecording(program.ReadFile("run.keys"), {}, budget);
    EXPECT_EQ(verdict.kind == Verdict::Kind::Ok, c.ok) << c.script << verdict.text;
  }
}

TEST_F(ReplayLimits, TheBudgetGrowsWithTheRecordedTimeUpToItsMost) {
  const ReplayBudget budget;
  const struct {
    std::uint64_t recorded_us;
    double seconds;
  } cases[] = {
      {0, 1},
      {600'000'000, 1 + 0.004 * 600},
      {7'000'000'000, 29},
      {86'400'000'000, 30},
  };
  for (const auto& c : cases)
    EXPECT_DOUBLE_EQ(budget.ProcessorSecondsFor(c.recorded_us), c.seconds) << c.recorded_us;
}

}  // namespace
}  // namespace zizuvu
