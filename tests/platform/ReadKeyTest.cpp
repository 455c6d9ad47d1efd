#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/TestMachine.h"
#include "host/options/ExitCodes.h"
#include "platform/CostTable.h"

namespace zizuvu {
namespace {

struct KeyCase {
  const char* name;
  Key key;
  std::vector<int> codes;  // what ReadKey returns, call by call
};

class ReadKeyCodes : public ::testing::TestWithParam<KeyCase> {};

TEST_P(ReadKeyCodes, GivesTheCharacterOrZeroThenTheScanCode) {
  const KeyCase c = GetParam();
  test::TextMachine m;
  m.host.Type(c.key);
  // A second key marks the end: if the first gave too many or too few codes, this read would not
  // return 'q'.
  m.host.Type(Key::Char('q'));
  m.console.Delay(0);  // keys typed arrive when time passes
  for (const int code : c.codes) {
    EXPECT_TRUE(m.console.KeyPressed());  // the second half of a key counts as waiting
    EXPECT_EQ(m.console.ReadKey(), code);
  }
  EXPECT_EQ(m.console.ReadKey(), 'q');
  EXPECT_FALSE(m.console.KeyPressed());
}

// Code 0x82 must come back as 130, not as a negative number from a signed char.
INSTANTIATE_TEST_SUITE_P(GameKeys, ReadKeyCodes,
                         ::testing::Values(KeyCase{"Esc", Key::Char(27), {27}},
                                           KeyCase{"Enter", Key::Char(13), {13}},
                                           KeyCase{"Backspace", Key::Char(8), {8}},
                                           KeyCase{"CtrlT", Key::Char(20), {20}},
                                           KeyCase{"LeftArrow", Key::Extended(75), {0, 75}},
                                           KeyCase{"RightArrow", Key::Extended(77), {0, 77}},
                                           KeyCase{"Letter", Key::Char('S'), {'S'}},
                                           KeyCase{"Digit", Key::Char('7'), {'7'}},
                                           KeyCase{"AccentedLetter", Key::Char(0x82), {0x82}}),
                         [](const ::testing::TestParamInfo<KeyCase>& p) {
                           return std::string(p.param.name);
                         });

TEST(ReadKey, KeyPressedNeitherWaitsNorConsumes) {
  test::TextMachine m;
  EXPECT_FALSE(m.console.KeyPressed());
  m.host.Type(Key::Char('a'));
  m.console.Delay(0);  // time passes, and the key arrives
  EXPECT_TRUE(m.console.KeyPressed());
  EXPECT_TRUE(m.console.KeyPressed());
  EXPECT_EQ(m.console.ReadKey(), 'a');
}

TEST(ReadKey, WaitsForAKeyThatComesLater) {
  test::TextMachine m;
  // The key is due after 250,000 microseconds of machine time, so the clock must have moved at
  // least that far when ReadKey returns. The wait is reported to the host once.
  m.host.Type(Key::Char('x'), 250'000);
  EXPECT_EQ(m.console.ReadKey(), 'x');
  EXPECT_GE(m.machine.clock.Now(), 250'000u);
  EXPECT_EQ(m.host.Count(Moment::KeyWait), 1);
}

TEST(ReadKey, WaitingWithoutAnyKeyEndsAtTheHostsTimeLimit) {
  test::TextMachine m;
  // No key is ever typed, so only this limit can end the wait.
  m.host.timeLimitMicroseconds = 50'000;
  EXPECT_EQ(test::ExitCodeOf([&] { m.console.ReadKey(); }), exit_code::kGaveUp);
}

}  // namespace
}  // namespace zizuvu
