/*
 * Tests what Ctrl-Break does to a program on the emulated console. The scripted host queues the
 * break and keys, and a Delay or a waiting ReadKey lets them arrive. Until the program reads a key
 * or writes, the break only shows through KeyPressed; then it ends the program, which ExitCodeOf
 * catches as an exit code.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "../support/TestMachine.h"
#include "platform/ExitCodes.h"

namespace zizuvu {
namespace {

TEST(Break, OnlySetsAFlagThatKeyPressedReports) {
  test::TextMachine m;
  m.host.PressBreak();
  m.console.Delay(1);
  EXPECT_TRUE(m.console.KeyPressed());
  m.console.Sound(500);
  m.console.NoSound();
  m.console.Delay(10);
  m.console.Window(1, 1, 10, 10);
  EXPECT_TRUE(m.console.KeyPressed());
  EXPECT_EQ(m.host.Output(), "");
}

struct BreakCase {
  const char* name;
  std::function<void(Console&)> next;  // the call that ends the program
};

// Runs the same check for each call in the table below that must end the program.
class BreakEnds : public ::testing::TestWithParam<BreakCase> {};

// The next ReadKey or console output drops the waiting keys, writes "^C" and a
// line end and ends the program with 255, leaving the video mode as it was.
TEST_P(BreakEnds, TheProgramAtTheNextReadKeyOrOutput) {
  for (const bool inGraphics : {false, true}) {
    test::TextMachine m;
    if (inGraphics) m.machine.graph.InitGraph();
    m.host.TypeText("ab");
    m.host.PressBreak();
    m.host.Type(Key::Extended(75));
    // Lets both typed keys, the break and the later extended key arrive first, so the check for an
    // empty keyboard covers keys from before and after the break.
    m.console.Delay(1);
    EXPECT_EQ(test::ExitCodeOf([&] { GetParam().next(m.console); }), exit_code::kBreak);
    EXPECT_EQ(m.host.Output(), "^C\r\n");
    EXPECT_EQ(m.Row(0, 0, 3), "^C  ");
    EXPECT_FALSE(m.machine.keyboard.HasKey());
    EXPECT_EQ(m.machine.video, inGraphics ? VideoMode::Graphics : VideoMode::Text);
  }
}

INSTANTIATE_TEST_SUITE_P(Calls, BreakEnds,
                         ::testing::Values(BreakCase{"ReadKey", [](Console& c) { c.ReadKey(); }},
                                           BreakCase{"Write", [](Console& c) { c.Write("text"); }}),
                         [](const ::testing::TestParamInfo<BreakCase>& p) {
                           return std::string(p.param.name);
                         });

TEST(Break, EndsAReadKeyThatIsWaiting) {
  test::TextMachine m;
  m.host.PressBreak(40'000);
  m.host.Type(Key::Char('a'), 90'000);
  EXPECT_EQ(test::ExitCodeOf([&] { m.console.ReadKey(); }), exit_code::kBreak);
  EXPECT_EQ(m.host.Output(), "^C\r\n");
  // The clock shows what ended the wait: the break at 40,000, not the key due at 90,000.
  EXPECT_GE(m.machine.clock.Now(), 40'000u);
  EXPECT_LT(m.machine.clock.Now(), 90'000u);
}

}  // namespace
}  // namespace zizuvu
