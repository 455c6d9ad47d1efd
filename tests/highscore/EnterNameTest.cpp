#include <gtest/gtest.h>

#include <string>

#include "HighScoreFixture.h"
#include "highscore/HighScores.h"
#include "platform/Speaker.h"

namespace zizuvu::test {
namespace {

constexpr std::string_view kPrompt = "Congratulations!!!! A high score!! Enter your name:";

std::uint32_t Divisor(int hz) {
  return Speaker::kTimerHz / static_cast<std::uint32_t>(hz);
}

struct NameCase {
  const char* label;
  std::vector<Key> keys;
  std::string wantName;
  std::vector<int> wantClicks;  // Hz, one per key taken into the name or Backspace
  std::string wantShown;        // the name line left on the screen
  int wantReads;                // keys read: the entry ended at the last of them
};

Key C(char ch) {
  return Key::Char(static_cast<std::uint8_t>(ch));
}

std::vector<Key> Text(std::string_view text) {
  std::vector<Key> keys;
  for (const char ch : text)
    keys.push_back(C(ch));
  return keys;
}

std::vector<NameCase> Cases() {
  return {
      {"Enter at once leaves the name empty", {C('\r'), C('x')}, "", {}, "", 1},
      {"letters then Enter", Text("Ann\r"), "Ann", {65 * 50, 110 * 50, 110 * 50}, "Ann", 4},
      {"Backspace on an empty name changes nothing but clicks",
       {C('\b'), C('A'), C('\r')},
       "A",
       {400, 3250},
       "A",
       3},
      {"Backspace (or Ctrl+H) takes the last character off",
       Text("AB\bC\r"),
       "AC",
       {3250, 3300, 400, 3350},
       "AC",
       5},
      {"Ctrl+M acts as Enter", Text("Z\x0dY"), "Z", {90 * 50}, "Z", 2},
      {"Esc is stored, shown and ends the entry",
       {C('A'), C(27), C('B')},
       "A\x1b",
       {3250, 27 * 50},
       "A\x1b",
       2},
      {"an arrow's scan code becomes a letter",
       {Key::Extended(75), Key::Extended(72), Key::Extended(77), Key::Extended(80), C('\r')},
       "KHMP",
       {75 * 50, 72 * 50, 77 * 50, 80 * 50},
       "KHMP",
       5},
      {"Tab and Ctrl+letters are characters",
       {C('\t'), C(20), C('\r')},
       "\t\x14",
       {9 * 50, 20 * 50},
       "\t\x14",
       3},
      {"the 18th character ends the entry without being drawn",
       Text("ABCDEFGHIJKLMNOPQRST"),
       "ABCDEFGHIJKLMNOPQR",
       {3250, 3300, 3350, 3400, 3450, 3500, 3550, 3600, 3650, 3700, 3750, 3800, 3850, 3900, 3950,
        4000, 4050, 4100},
       "",
       18},
  };
}

// The screen name entry should leave: the prompt and, in colour 13, the
// name as last drawn.
Bytes ExpectedScreen(std::string_view shown) {
  HeadlessHost host;
  Machine machine{host};
  machine.graph.InitGraph();
  machine.graph.OutTextXY(1, 10, kPrompt);
  machine.graph.SetColor(13);
  machine.graph.OutTextXY(10, 100, shown);
  return Bytes(machine.graph.Pixels().begin(), machine.graph.Pixels().end());
}

// The speaker changes from the first click on: each click's tone, then off.
std::vector<std::uint32_t> ClickLog(const std::vector<HeadlessHost::SpeakerChange>& log,
                                    std::uint64_t sirenEnd) {
  std::vector<std::uint32_t> clicks;
  for (const auto& change : log) {
    if (change.t_us > sirenEnd) clicks.push_back(change.divisor);
  }
  return clicks;
}

TEST(EnterName, KeysMakeTheName) {
  for (const NameCase& c : Cases()) {
    SCOPED_TRACE(c.label);
    HighScoreGame g;
    GameState& s = g.game.state;
    s.I = 4;
    s.HighScores[4].Name.fill('#');
    s.HighScores[4].Name[0] = 3;
    s.HighScores[4].Score = 777;
    // The keys come once the siren is over, 100 ms apart: never more than the
    // keyboard holds.
    for (std::size_t k = 0; k < c.keys.size(); ++k) {
      g.host.Type(c.keys[k], 10'000'000 + 100'000 * k);
    }
    std::uint64_t firstRead = 0;
    g.host.onMoment = [&](Machine& m, Moment moment) {
      if (moment == Moment::Name && firstRead == 0) firstRead = m.clock.Now();
    };

    ASSERT_EQ(g.ExitCodeOf(EnterName), -1);

    const auto& name = s.HighScores[4].Name;
    EXPECT_EQ(HighScoreName(s.HighScores[4]), c.wantName);
    // Only the length byte and the typed characters change; the rest stays.
    for (std::size_t b = c.wantName.size() + 1; b < name.size(); ++b)
      EXPECT_EQ(name[b], '#') << b;
    EXPECT_EQ(s.HighScores[4].Score, 777);

    std::vector<std::uint32_t> wantClicks;
    for (const int hz : c.wantClicks) {
      wantClicks.push_back(Divisor(hz));
      wantClicks.push_back(0);
    }
    EXPECT_EQ(ClickLog(g.host.SpeakerLog(), firstRead), wantClicks);
    const Bytes screen(g.machine.graph.Pixels().begin(), g.machine.graph.Pixels().end());
    EXPECT_TRUE(screen == ExpectedScreen(c.wantShown)) << "the screen differs";
    const int reads =
        static_cast<int>(c.wantClicks.size()) +
        (c.wantName.size() < 18 && (c.wantName.empty() || c.wantName.back() != 27) ? 1 : 0);
    EXPECT_EQ(g.host.Count(Moment::Name), reads);
  }
}

// Keys typed before name entry (during the jingle or the siren) are kept and
// become the name; the old name is gone even when Enter comes first.
TEST(EnterName, KeysTypedEarlierAreReadAndTheOldNameIsCleared) {
  HighScoreGame g;
  g.game.state.I = 1;
  g.game.state.HighScores[1].Name[0] = 5;
  g.host.TypeText("Hi\r", 0);
  EnterName(g.game);
  EXPECT_EQ(HighScoreName(g.game.state.HighScores[1]), "Hi");

  HighScoreGame empty;
  empty.game.state.I = 2;
  empty.game.state.HighScores[2].Name = {4, 'O', 'l', 'd', '!'};
  empty.host.Type(C('\r'), 0);
  EnterName(empty.game);
  EXPECT_EQ(empty.game.state.HighScores[2].Name[0], 0);
  EXPECT_EQ(empty.game.state.HighScores[2].Name[1], 'O');
}

// The jingle, then 20 passes of the siren, 300 up to 600 Hz and back, one
// hertz a step, about two seconds in all, then silence before the first key.
TEST(EnterName, PlaysTheJingleThenTheSiren) {
  HighScoreGame g;
  g.game.state.I = 1;
  std::uint64_t firstRead = 0;
  g.host.onMoment = [&](Machine& m, Moment moment) {
    if (moment == Moment::Name && firstRead == 0) firstRead = m.clock.Now();
  };
  g.host.Type(C('\r'), 0);
  EnterName(g.game);

  const auto& log = g.host.SpeakerLog();
  // The jingle's last note, 130 Hz, sounds until the siren's first tone.
  const auto sirenStart = std::find_if(
      log.begin(), log.end(), [](const auto& change) { return change.divisor == Divisor(300); });
  ASSERT_NE(sirenStart, log.end());
  ASSERT_NE(sirenStart, log.begin());
  EXPECT_EQ(std::prev(sirenStart)->divisor, Divisor(130));

  std::vector<std::uint32_t> want;
  for (int pass = 0; pass < 20; ++pass) {
    for (int f = 300; f <= 600; ++f)
      want.push_back(Divisor(f));
    for (int f = 600; f >= 300; --f)
      want.push_back(Divisor(f));
  }
  want.erase(std::unique(want.begin(), want.end()), want.end());  // the log keeps changes only
  want.push_back(0);
  std::vector<std::uint32_t> got;
  for (auto it = sirenStart; it != log.end(); ++it)
    got.push_back(it->divisor);
  EXPECT_EQ(got, want);

  const std::uint64_t length = log.back().t_us - sirenStart->t_us;
  EXPECT_GT(length, 1'900'000u);
  EXPECT_LT(length, 2'100'000u);
  EXPECT_GE(firstRead, log.back().t_us);
}

}  // namespace
}  // namespace zizuvu::test
