/*
 * Runs RunError with several numbers and code places and compares the exit code, the exact message
 * and the video mode afterwards. The machine starts in graphics mode so that an unwanted switch to
 * text would show.
 */
#include "platform/RunError.h"

#include <gtest/gtest.h>

#include <string>

#include "../support/TestMachine.h"

namespace zizuvu {
namespace {

struct RunErrorCase {
  int number;
  CodePlace place;
  const char* message;
};

class RunErrorStop : public ::testing::TestWithParam<RunErrorCase> {};

TEST_P(RunErrorStop, WritesTheNumberAndPlaceAndExitsWithTheNumber) {
  const RunErrorCase c = GetParam();
  test::GraphicsMachine m;
  EXPECT_EQ(test::ExitCodeOf([&] { RunError(m.machine, c.number, c.place); }), c.number);
  EXPECT_EQ(m.host.Output(), c.message);
  EXPECT_EQ(m.machine.video, VideoMode::Graphics);  // graphics mode is not left first
}

// The cases cover the format: the number is padded to three decimal digits, and segment and offset
// to four upper-case hex digits each. Test names are built from the number, so each case needs a
// different one.
INSTANTIATE_TEST_SUITE_P(
    Numbers, RunErrorStop,
    ::testing::Values(RunErrorCase{2, {0x0000, 0x0000}, "Runtime error 002 at 0000:0000.\r\n"},
                      RunErrorCase{5, {0x1A2B, 0x00FF}, "Runtime error 005 at 1A2B:00FF.\r\n"},
                      RunErrorCase{100, {0x0123, 0x0ABC}, "Runtime error 100 at 0123:0ABC.\r\n"},
                      RunErrorCase{101, {0xFFFF, 0xBEEF}, "Runtime error 101 at FFFF:BEEF.\r\n"},
                      RunErrorCase{203, {0x0000, 0x0D2F}, "Runtime error 203 at 0000:0D2F.\r\n"}),
    [](const auto& testCase) { return "Error" + std::to_string(testCase.param.number); });

}  // namespace
}  // namespace zizuvu
