#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "../support/TestMachine.h"
#include "platform/CostTable.h"

namespace zizuvu {
namespace {

using Change = HeadlessHost::SpeakerChange;

struct SoundCase {
  int frequency;
  std::uint32_t divisor;  // 0: the call changes nothing
};

class SoundFrequency : public ::testing::TestWithParam<SoundCase> {};

// From silence and from a sounding tone alike: above 18 Hz the tone is the one
// of timer divisor 1193181 div f; 18 Hz or less changes nothing at all.
TEST_P(SoundFrequency, SetsTheTimerDivisorAboveEighteenHertz) {
  const SoundCase c = GetParam();
  for (const bool sounding : {false, true}) {
    test::TextMachine m;
    if (sounding) m.console.Sound(500);
    const std::vector<Change> before = m.host.SpeakerLog();
    const std::uint64_t t = m.machine.clock.Now();
    m.console.Sound(c.frequency);

    std::vector<Change> expected = before;
    if (c.divisor != 0) expected.push_back({t, c.divisor});
    EXPECT_EQ(m.host.SpeakerLog(), expected) << c.frequency << (sounding ? " over 500 Hz" : "");
    EXPECT_EQ(m.machine.speaker.On(), sounding || c.divisor != 0);
    EXPECT_EQ(m.machine.speaker.Divisor(), c.divisor != 0 ? c.divisor : sounding ? 2386u : 0u);
  }
}

INSTANTIATE_TEST_SUITE_P(Frequencies, SoundFrequency,
                         ::testing::Values(SoundCase{0, 0}, SoundCase{10, 0}, SoundCase{18, 0},
                                           SoundCase{19, 62799}, SoundCase{130, 9178},
                                           SoundCase{999, 1194}, SoundCase{8300, 143},
                                           SoundCase{65535, 18},
                                           SoundCase{-1, 18},              // arrives as 65535
                                           SoundCase{-120, 18},            // 65416
                                           SoundCase{-65530, 0},           // 6
                                           SoundCase{65536 + 250, 4772}),  // 250
                         [](const auto& testCase) {
                           const int hertz = testCase.param.frequency;
                           return (hertz < 0 ? "MinusHz" : "Hz") + std::to_string(std::abs(hertz));
                         });

TEST(Speaker, EveryChangeIsRecordedWithItsTime) {
  test::TextMachine m;
  m.console.Delay(3);
  const std::uint64_t on = m.machine.clock.Now();
  m.console.Sound(500);
  m.console.Sound(500);  // the same tone again changes nothing
  m.console.Delay(5);
  const std::uint64_t higher = m.machine.clock.Now();
  m.console.Sound(1000);
  const std::uint64_t off = m.machine.clock.Now();
  m.console.NoSound();
  m.console.NoSound();
  const std::vector<Change> expected = {{on, 2386}, {higher, 1193}, {off, 0}};
  EXPECT_EQ(m.host.SpeakerLog(), expected);
  EXPECT_GE(higher - on, 5000u);
  EXPECT_FALSE(m.machine.speaker.On());
}

// A tone switched on and off within one step lasts as long as the calls between
// take, as on the original machine: the brick's tone spans the score's redraw.
TEST(Speaker, AToneAroundOtherCallsHasAnAudibleLength) {
  test::GraphicsMachine m;
  m.machine.console.Sound(999);
  m.graph.SetColor(0);
  m.graph.OutTextXY(515, 100, std::string(18, '\xDB'));
  m.machine.console.NoSound();
  const auto& log = m.host.SpeakerLog();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_GE(log[1].t_us - log[0].t_us, 18 * cost::kTextCharacter);
}

}  // namespace
}  // namespace zizuvu
