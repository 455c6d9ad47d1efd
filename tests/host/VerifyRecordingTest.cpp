#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "ProgramProcess.h"
#include "ScratchDirectory.h"
#include "host/headless/Verify.h"
#include "host/shared/RecordingChecks.h"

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
  const ReplayBudget tight{.leastSeconds = 0.05, .secondsPerRecordedSecond = 0, .mostSeconds = 1};
  const Verdict verdict = VerifyRecording(
      Recording(100000, "key Space\nsleep 86400000\nquit\n", 86'400'000'000), {}, tight);
  EXPECT_EQ(verdict.kind, Verdict::Kind::Mismatch);
  EXPECT_TRUE(std::regex_match(verdict.text,
                               std::regex("mismatch time: recorded 86400\\.000000 s, the replay "
                                          "gave up at its limit of 0\\.05 s of processor time "
                                          "after [0-9.]+ s")))
      << verdict.text;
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
