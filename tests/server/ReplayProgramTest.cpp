#include "host/server/ReplayProgram.h"

#include <gtest/gtest.h>

#include "hall/HallRecordings.h"

namespace zizuvu {
namespace {

// The server starts only with a replaying program that runs and is its own
// version; it says which program failed and why.
TEST(ReplayProgram, TheServerChecksItBeforeItServes) {
  const ReplayLimits limits = test::AsTheServer();
  EXPECT_EQ(CheckReplayProgram(ZIZUVU_REPLAY_PROGRAM, limits), "");
  const std::string missing = CheckReplayProgram("/nonexistent/zizuvu-replay", limits);
  EXPECT_NE(missing.find("/nonexistent/zizuvu-replay"), std::string::npos) << missing;
  // A program that is no replaying program at all.
  const std::string wrong = CheckReplayProgram("/bin/true", limits);
  EXPECT_NE(wrong.find("/bin/true"), std::string::npos) << wrong;
}

}  // namespace
}  // namespace zizuvu
