/*
 * Runs the intro against a host with a simulated clock and checks its text, its sounds and its
 * answer to the speed key. A key is queued first, then the intro runs to its end, and a hook
 * records when the key is asked for. The sound test builds its own model of the typing and
 * compares it entry by entry with the speaker log. The parameterised test covers the keys and the
 * state the game is left in, and the last test tries the line typing alone.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "../game/GameFixture.h"
#include "ScreenText.h"
#include "screens/Screens.h"

namespace zizuvu::test {
namespace {

// The intro window, 0-based on the 80 x 25 screen: columns 14..54, rows 8..20.
constexpr int kLeft = 14, kTop = 8, kRight = 54, kBottom = 20;
// In a text attribute the high four bits are the background, 1 for blue, and the low four the
// foreground, 14 for yellow.
constexpr std::uint8_t kYellowOnBlue = 0x1E;

// The clock counts in microseconds.
constexpr std::uint64_t kMs = 1000;

struct IntroRun : ::testing::Test {
  IntroRun() : files(TableOf(500)), game(machine, 1) {}

  // Runs the intro with `key` typed at `t_us`; the time the speed key was asked for.
  std::uint64_t RunWith(Key key, std::uint64_t t_us = 0) {
    host.Type(key, t_us);
    std::uint64_t askedAt = 0;
    // The hook refers to a local variable, so it is good only while this call runs; each call sets
    // a new one before starting the intro.
    host.onMoment = [&](Machine& m, Moment moment) {
      if (moment == Moment::Intro) askedAt = m.clock.Now();
    };
    ShowIntro(game);
    return askedAt;
  }

  // The declaration order matters: members are built from top to bottom, and the machine needs
  // both the host and the path of the high score directory, as the game needs the machine.
  HighScoreDirectory files;
  HeadlessHost host;
  Machine machine{host, {}, files.Path()};
  Game game;
};

TEST_F(IntroRun, TypesTheCentredLinesIntoOnlyTheWindowYellowOnBlue) {
  // Fill the screen's first 24 rows so that the window's edges show.
  machine.console.Write(std::string(80 * 24, '#'));
  RunWith(Key::Char(' '));
  const TextScreen& screen = machine.console.Screen();

  for (int row = 0; row < TextScreen::kRows; ++row) {
    for (int column = 0; column < TextScreen::kColumns; ++column) {
      const bool inside = column >= kLeft && column <= kRight && row >= kTop && row <= kBottom;
      const TextScreen::Cell cell = screen.At(column, row);
      if (inside) {
        ASSERT_EQ(cell.attribute, kYellowOnBlue) << column << "," << row;
      } else {
        ASSERT_EQ(cell.attribute, 7) << column << "," << row;
        ASSERT_EQ(cell.character, row < 24 ? '#' : ' ') << column << "," << row;
      }
    }
  }

  // Each text is centred in 40 columns, with the indent rounded down: 23 characters leave 17, so 8
  // blanks come first. The six lines stand on every second window row, 0 to 10.
  const struct {
    int row;
    std::string_view text;
  } kRows[] = {
      {0, "         Va Razuvidi presents:"},
      {1, ""},
      {2, "A what you might call a breakout-program"},
      {3, ""},
      {4, "        An enjoyable program..."},
      {6, "         A game for zantors..."},
      {8, "          --- Z I Z U V U ---"},
      {10, "   (If slower than 8 Mhz, press \"S\")"},
      {11, ""},
      {12, ""},
  };
  for (const auto& expected : kRows) {
    std::string padded(expected.text);
    // Padding to the window's 41 columns means that the cells after the text must be blank, so no
    // filler character may remain there.
    padded.resize(kRight - kLeft + 1, ' ');
    EXPECT_EQ(ReadScreenRow(screen, kLeft, kTop + expected.row, kRight - kLeft + 1), padded)
        << "window row " << expected.row;
  }
  // A typed line moves the cursor down two rows, so after the sixth it stands on window row 12,
  // the last one.
  EXPECT_EQ(screen.cursorRow, kTop + 12);
  EXPECT_EQ(screen.cursorColumn, kLeft);
}

// What the speaker does while one character is typed, and how long the
// typing is held before it.
struct ExpectedTone {
  std::uint32_t divisor;  // 0: off
  std::uint64_t heldBefore_us;
};

// Models the speaker log of the whole intro. A hold makes no entry of its own; it is added up and
// attached to the next entry. The colon ending the first line holds 75 ms and the line end 200 ms,
// so the tone for the "A" that follows expects 275 ms.
std::vector<ExpectedTone> TypingTones(int& pauses) {
  // The lines stand here without their centring blanks, because those are neither held nor counted
  // as pauses.
  const std::string_view lines[] = {
      "Va Razuvidi presents:",   "A what you might call a breakout-program",
      "An enjoyable program...", "A game for zantors...",
      "--- Z I Z U V U ---",     "(If slower than 8 Mhz, press \"S\")",
  };
  std::vector<ExpectedTone> tones;
  std::uint64_t held = 0;
  const auto tone = [&](int hz) {
    tones.push_back({Speaker::kTimerHz / static_cast<std::uint32_t>(hz), held});
    held = 0;
  };
  pauses = 0;
  for (const std::string_view line : lines) {
    const bool high = line.front() == '(';
    for (const char ch : line) {
      const int code = static_cast<std::uint8_t>(ch);
      // Everything up to "<" in character order counts as a pause: the space, the digits and the
      // punctuation used in these lines.
      const bool pause = code <= '<';
      if (pause) {
        held += 75 * kMs;
        ++pauses;
      }
      // A letter sounds at its own character code in hertz, so "V" gives 86 Hz. On the last line a
      // tone of 100 times the code follows, 8300 Hz for "S", and there the pause characters sound
      // as well.
      if (!pause) tone(code);
      if (high) tone(100 * code);
      // The speaker is switched off only after a character that sounded, so a pause on the first
      // five lines adds no entry at all.
      if (!pause || high) {
        tones.push_back({0, held});
        held = 0;
      }
    }
    // The hold after the last line has no tone to attach to; it shows up only in the time at which
    // the key is asked for.
    held += 200 * kMs;
  }
  return tones;
}

TEST_F(IntroRun, ClicksOnLettersHighOnTheLastLineAndHoldsSpacesAndPunctuation) {
  const std::uint64_t askedAt = RunWith(Key::Char(13));
  int pauses = 0;
  const std::vector<ExpectedTone> expected = TypingTones(pauses);
  EXPECT_EQ(pauses, 46);

  const auto& log = host.SpeakerLog();
  ASSERT_EQ(log.size(), expected.size());
  for (std::size_t i = 0; i < log.size(); ++i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(log[i].divisor, expected[i].divisor);
    if (i == 0) continue;
    // Writing a character and setting a tone take well under a millisecond,
    // so only the 75 ms and 200 ms holds part one tone from the next.
    const std::uint64_t gap = log[i].t_us - log[i - 1].t_us;
    EXPECT_GE(gap, expected[i].heldBefore_us);
    EXPECT_LT(gap, expected[i].heldBefore_us + 10 * kMs);
  }
  // The holds add up to 46 x 75 + 6 x 200 = 4650 ms. The upper bound leaves 100 ms for all the
  // writing in between.
  EXPECT_GE(askedAt, (46 * 75 + 6 * 200) * kMs);
  EXPECT_LT(askedAt, (46 * 75 + 6 * 200 + 100) * kMs);
  EXPECT_FALSE(machine.speaker.On());
}

struct SpeedCase {
  const char* name;
  Key key;
  double speedLimit;
  std::uint8_t lastKey;
  int leftWaiting;  // the key's second half still to be read, or -1
};

// IntroRun is already a test fixture, so only the parameter interface is added, not a second test
// base class.
class IntroSpeedKey : public IntroRun, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(IntroSpeedKey, ChoosesTheSpeedCapAfterTheWholeIntro) {
  const SpeedCase& c = GetParam();
  // Typed at once: the answer waits until the sixth line is done.
  const std::uint64_t askedAt = RunWith(c.key, 0);
  EXPECT_GE(askedAt, 4650 * kMs);
  EXPECT_DOUBLE_EQ(game.state.SpeedLimit, c.speedLimit);
  EXPECT_EQ(game.state.LastKey, c.lastKey);
  if (c.leftWaiting < 0) {
    EXPECT_FALSE(machine.keyboard.HasKey());
  } else {
    // An extended key arrives as two values, 0 and then its code. The intro reads just one, so
    // LastKey is 0 and the arrow's 75 is still waiting.
    ASSERT_TRUE(machine.keyboard.HasKey());
    EXPECT_EQ(machine.keyboard.Take(), c.leftWaiting);
  }
  // By its end the intro has switched to graphics and read the high score table that the fixture
  // supplied.
  EXPECT_EQ(machine.video, VideoMode::Graphics);
  EXPECT_EQ(game.state.MaxY, 349);
  EXPECT_EQ(game.state.HighScores[1].Score, 500);
  EXPECT_EQ(game.state.HighScores[10].Name[1], 'J');
}

INSTANTIATE_TEST_SUITE_P(Keys, IntroSpeedKey,
                         ::testing::Values(SpeedCase{"LowerS", Key::Char('s'), 3.4, 's', -1},
                                           SpeedCase{"UpperS", Key::Char('S'), 3.4, 'S', -1},
                                           SpeedCase{"Enter", Key::Char(13), 2.4, 13, -1},
                                           SpeedCase{"OtherLetter", Key::Char('t'), 2.4, 't', -1},
                                           SpeedCase{"LeftArrow", Key::Extended(75), 2.4, 0, 75}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(IntroTypeLine, CutsAtFortyAndCentresInTheField) {
  const struct {
    std::string_view text;
    std::string_view shown;
  } kCases[] = {
      {"", ""},
      {"X", "                   X"},
      {"0123456789012345678901234567890123456789ABC", "0123456789012345678901234567890123456789"},
      {"0123456789012345678901234567890123456789", "0123456789012345678901234567890123456789"},
      {"012345678901234567890123456789012345678", "012345678901234567890123456789012345678"},
  };
  for (const auto& c : kCases) {
    HeadlessHost host;
    Machine machine{host};
    Game game{machine};
    // The window is wider than 40 columns, so an uncut text would be seen running on: of the 43
    // characters in the third case, "ABC" must not appear.
    machine.console.Window(1, 1, 60, 5);
    TypeLine(game, c.text);
    std::string expected(c.shown);
    expected.resize(60, ' ');
    EXPECT_EQ(ReadScreenRow(machine.console.Screen(), 0, 0, 60), expected) << c.text;
    // Even an empty text moves the cursor down two rows.
    EXPECT_EQ(machine.console.Screen().cursorRow, 2) << c.text;
  }
}

}  // namespace
}  // namespace zizuvu::test
