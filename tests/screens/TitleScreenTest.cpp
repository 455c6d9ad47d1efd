/*
 * Runs the title screen against a headless host and reads the result back from the pixels, the
 * keyboard and the game state. The fixture fills the score table, moves the clock on and notes
 * when the title appears; the tests then change entries, queue keys or watch synchronisations
 * before calling the screen. Time is the machine's virtual clock, so cycle lengths and key moments
 * can be stated exactly in microseconds.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "ScreenText.h"
#include "game/Game.h"
#include "platform/Font8x8.h"
#include "platform/Machine.h"
#include "screens/Screens.h"
#include "support/HeadlessHost.h"

namespace zizuvu::test {
namespace {

// One cycle shows one box colour for 0.7 s of virtual time.
constexpr std::uint64_t kCycle_us = 700'000;
// Large enough for the last layer: its rightmost dot is at 15 + 240 + 21 + 2 = 278 and its lowest
// at 15 + 21 + 2 = 38.
constexpr int kTitleWidth = 300, kTitleHeight = 45;

// A headless host that also hands every synchronisation to the test.
struct WatchingHost : HeadlessHost {
  std::function<void(Machine&)> onSync;
  // The base host synchronises first, so the callback sees the machine after that step. With no
  // callback set this is a plain headless host.
  void Sync(Machine& machine) override {
    HeadlessHost::Sync(machine);
    if (onSync) onSync(machine);
  }
};

struct TitleRun : ::testing::Test {
  TitleRun() {
    machine.graph.InitGraph();
    machine.clock.Spend(5'000'000);  // the screen first opens after the intro
    // Names A to J with scores from 1000 down to 100, so a test that changes some entries still
    // knows the others: rank 6 is F with 500.
    for (int i = 1; i <= 10; ++i)
      SetEntry(i, std::string(1, static_cast<char>('A' + i - 1)), 1100 - 100 * i);
    // titleAt stays 0 until the title moment is reported, and the synchronisation watcher takes 0
    // to mean that the title is not up yet.
    host.onMoment = [this](Machine& m, Moment moment) {
      if (moment == Moment::Title) titleAt = m.clock.Now();
    };
  }

  // Writes a name as a length byte followed by its characters. Names must have at most 20
  // characters, since the length byte takes the full size while the copy stops at 20.
  void SetEntry(int i, std::string_view name, std::int32_t score) {
    HighScoreEntry& entry = game.state.HighScores[i];
    entry.Name[0] = static_cast<std::uint8_t>(name.size());
    name.copy(reinterpret_cast<char*>(entry.Name.data() + 1), 20);
    entry.Score = score;
  }

  // The five title layers drawn from the font, each at three times size over
  // the ones before it: the picture of rows 50..100 from x = 100 on.
  static std::vector<int> ExpectedTitleLayers() {
    std::vector<int> area(kTitleWidth * kTitleHeight, 0);
    const std::string_view title = "Z I Z U V U";
    // The order matters: later layers overwrite earlier ones where they overlap, so the colours 7,
    // 9, 11, 13 and 15 end with 15 on top.
    for (int k = 1; k <= 5; ++k) {
      for (std::size_t i = 0; i < title.size(); ++i) {
        const Glyph& glyph = kFont8x8[static_cast<std::uint8_t>(title[i])];
        for (int row = 0; row < 8; ++row) {
          for (int col = 0; col < 8; ++col) {
            if ((glyph[row] & (0x80 >> col)) == 0) continue;
            // One font dot becomes a 3 by 3 block: d % 3 steps across and d / 3 steps down. For k
            // = 1, the second character and its first column, the block starts at x = 3 + 24 = 27.
            for (int d = 0; d < 9; ++d) {
              const int x = 3 * k + 24 * static_cast<int>(i) + 3 * col + d % 3;
              const int y = 3 * k + 3 * row + d / 3;
              area[y * kTitleWidth + x] = 2 * k + 5;
            }
          }
        }
      }
    }
    return area;
  }
  // Collected row by row from (100, 50), the same order as the expected layers, so the two vectors
  // compare element by element.
  std::vector<int> TitleArea() const {
    std::vector<int> area;
    for (int y = 50; y < 50 + kTitleHeight; ++y) {
      for (int x = 100; x < 100 + kTitleWidth; ++x)
        area.push_back(At(x, y));
    }
    return area;
  }

  // Pixels are stored row after row, so x must stay below the width or the index runs into the
  // next row.
  int At(int x, int y) const { return machine.graph.Pixels()[y * Graphics::kWidth + x]; }
  // The colour each box's probe pixel has, left to right.
  std::vector<int> BoxColours() const {
    std::vector<int> colours;
    // The probes lie at x = 5, 105 and so on to 505, inside the boxes but clear of their letters,
    // so they show the fill colour.
    for (int k = 0; k < 6; ++k)
      colours.push_back(At(5 + 100 * k, 305));
    return colours;
  }

  // The order of these members matters: the machine is built on the host and the game on the
  // machine, and they are destroyed in reverse.
  WatchingHost host;
  Machine machine{host};
  Game game{machine};
  std::uint64_t titleAt = 0;
};

TEST_F(TitleRun, WritesEveryTableLineWithRankNameAndScoreInTheirColumns) {
  SetEntry(1, "", 500);
  SetEntry(2, "ABCDEFGHIJKLMNOPQRST", 12345);
  SetEntry(3, "MAX", 2147483647);
  // Written as a subtraction because 2147483648 does not fit a 32-bit int, so negating it would
  // not give an int constant.
  SetEntry(4, "LOW", -2147483647 - 1);
  SetEntry(10, "ZED", -7);
  // A damaged length byte shows the 20 characters the field holds.
  SetEntry(5, "UVWXYZUVWXYZUVWXYZUV", 0);
  // SetEntry has stored the true length 20; 30 now claims more than the field holds.
  game.state.HighScores[5].Name[0] = 30;
  TitleScreen(game);

  const struct {
    int rank;
    std::string_view line;
  } kLines[] = {
      {1, "  1)                     500"},        {2, "  2) ABCDEFGHIJKLMNOPQRST12345"},
      {3, "  3) MAX                 2147483647"}, {4, "  4) LOW                 -2147483648"},
      {5, "  5) UVWXYZUVWXYZUVWXYZUV0"},          {6, "  6) F                   500"},
      {9, "  9) I                   200"},        {10, " 10) ZED                 -7"},
  };
  // Lines are 15 pixels apart, rank 1 at y = 115 and rank 10 at y = 250. Five cells of rank and
  // twenty of name take 200 pixels from x = 350, so a full name runs straight into its score at
  // 550.
  for (const auto& expected : kLines) {
    EXPECT_EQ(ReadGraphicsText(machine.graph, 350, 100 + 15 * expected.rank, 13), expected.line)
        << "rank " << expected.rank;
  }
  // Every score starts at x = 550: the column left of it is the name's.
  EXPECT_EQ(ReadGraphicsText(machine.graph, 550, 115, 13), "500");
  EXPECT_EQ(ReadGraphicsText(machine.graph, 550, 250, 13), "-7");
  // The text buffer keeps the last score converted, which is that of rank 10.
  EXPECT_EQ(game.state.ScoreText.View(), "-7");
}

TEST_F(TitleRun, ShowsTheTextsInTheirColours) {
  const struct {
    std::int16_t score;
    std::string_view line;
  } kScores[] = {{0, "Score: 0"}, {20000, "Score: 20000"}, {-123, "Score: -123"}};
  // The screen is opened three times on one game, so digits left from the longer "Score: 20000"
  // would show up behind "Score: -123".
  for (const auto& c : kScores) {
    game.state.Score = c.score;
    TitleScreen(game);
    EXPECT_EQ(ReadGraphicsText(machine.graph, 20, 150, 9), c.line);
  }
  EXPECT_EQ(ReadGraphicsText(machine.graph, 360, 100, 12), "High Scores !");
  EXPECT_EQ(ReadGraphicsText(machine.graph, 10, 200, 15), "Press any key to Begin !!!!!");
  for (int k = 0; k < 6; ++k) {
    // Only the first character counts, because the reading goes on to the screen's edge and meets
    // the following boxes.
    EXPECT_EQ(ReadGraphicsText(machine.graph, 25 + 100 * k, 315, 15).substr(0, 1),
              std::string(1, "ZANTOR"[k]));
  }
  EXPECT_EQ(TitleArea(), ExpectedTitleLayers());
}

TEST_F(TitleRun, LeftAloneRunsTenCyclesStepByStepThenArmsTheDemo) {
  std::vector<int> seen;
  std::vector<std::uint64_t> times;
  host.onSync = [&](Machine& m) {
    // Synchronisations before the title is up do not belong to the cycles.
    if (titleAt == 0) return;
    seen.push_back(At(5, 305));
    times.push_back(m.clock.Now() - titleAt);
  };
  // Starts from 0 so that the 3 expected afterwards must have been set by the title screen.
  game.state.Ships = 0;
  TitleScreen(game);

  EXPECT_EQ(game.state.AttractCycles, 10);
  EXPECT_TRUE(game.state.DemoMode);
  EXPECT_EQ(game.state.Ships, 3);
  EXPECT_EQ(BoxColours(), std::vector<int>(6, 10));
  // Eleven synchronisations for ten cycles: the first sees the box still unfilled, and each later
  // one the colour of the cycle just shown.
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  ASSERT_EQ(times.size(), 11u);
  for (std::size_t n = 1; n < times.size(); ++n) {
    EXPECT_EQ(times[n] - times[n - 1], kCycle_us) << "cycle " << n;
  }
  // The fill stops at the white outline and the white letter.
  EXPECT_EQ(At(1, 320), 15);
  // Both (0, 320) and (52, 320) lie outside the first box and must stay 0, while (50, 339) near
  // its corner must have the tenth colour.
  EXPECT_EQ(At(0, 320), 0);
  EXPECT_EQ(At(52, 320), 0);
  EXPECT_EQ(At(26, 315), 15);
  EXPECT_EQ(At(50, 339), 10);
}

// A key press timed from the moment the title appears, with the number of cycles and the demo flag
// expected when the screen ends.
struct KeyCase {
  const char* name;
  std::uint64_t keyAfterTitle_us;
  int cycles;
  bool demo;
};

class TitleKey : public TitleRun, public ::testing::WithParamInterface<KeyCase> {};

// The key is tested between cycles: one pressed while a cycle's colour is
// showing ends the screen before the next; one during the tenth ends nothing.
TEST_P(TitleKey, EndsTheScreenAtTheNextKeyTestAndStaysWaiting) {
  const KeyCase& c = GetParam();
  // This replaces the fixture's handler, so titleAt stays 0 in these tests; the key is queued
  // relative to the current clock instead.
  host.onMoment = [&](Machine& m, Moment moment) {
    if (moment == Moment::Title) host.Type(Key::Char(' '), m.clock.Now() + c.keyAfterTitle_us);
  };
  TitleScreen(game);
  EXPECT_EQ(game.state.AttractCycles, c.cycles);
  EXPECT_EQ(game.state.DemoMode, c.demo);
  EXPECT_EQ(game.state.Ships, 3);
  // The fill colour equals the number of cycles run, and 0 means the boxes were never filled.
  EXPECT_EQ(BoxColours(), std::vector<int>(6, c.cycles));
  // The title screen only looks for a key and does not take it, so it is still there for whatever
  // reads the keyboard next.
  ASSERT_TRUE(machine.keyboard.HasKey());
  EXPECT_EQ(machine.keyboard.Take(), ' ');
}

// Half a cycle is added to land well inside one: 3 * 700000 + 350000 = 2450000 falls in the fourth
// cycle, which lasts from 2100000 to 2800000, so four cycles are counted.
INSTANTIATE_TEST_SUITE_P(
    Times, TitleKey,
    ::testing::Values(KeyCase{"WhileDrawn", 0, 0, false},
                      KeyCase{"DuringFirst", kCycle_us / 2, 1, false},
                      KeyCase{"DuringFourth", 3 * kCycle_us + kCycle_us / 2, 4, false},
                      KeyCase{"DuringTenth", 9 * kCycle_us + kCycle_us / 2, 10, true}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(TitleRun, DiscardsKeysAlreadyWaitingIncludingAnArrowsSecondHalf) {
  machine.keyboard.Press(Key::Char('x'));
  // An extended key is read as two values, a 0 and then its scan code; if only the 0 were
  // discarded, the 75 would end the screen as a key press.
  machine.keyboard.Press(Key::Extended(75));
  TitleScreen(game);
  EXPECT_EQ(game.state.AttractCycles, 10);
  EXPECT_TRUE(game.state.DemoMode);
  EXPECT_FALSE(machine.keyboard.HasKey());

  // The intro's arrow leaves its scan code waiting after the 0 was read.
  machine.keyboard.Press(Key::Extended(77));
  ASSERT_EQ(machine.keyboard.Take(), 0);
  TitleScreen(game);
  EXPECT_TRUE(game.state.DemoMode);
  EXPECT_FALSE(machine.keyboard.HasKey());
}

TEST(TitlePadSpaces, GivesUpToTwentySpaces) {
  const struct {
    int count;
    int spaces;
  } kCases[] = {{-32768, 0}, {-1, 0}, {0, 0}, {1, 1}, {19, 19}, {20, 20}, {21, 20}, {32767, 20}};
  // Counts are clamped at both ends: negative ones give an empty text, and 21 or more give 20
  // spaces.
  for (const auto& c : kCases) {
    EXPECT_EQ(std::string(PadSpaces(c.count).View()), std::string(c.spaces, ' ')) << c.count;
  }
}

TEST_F(TitleRun, DrawsSixLettersEachAloneInItsBox) {
  // The letters take the current drawing colour; 14 differs from the 15 used on the full title
  // screen.
  machine.graph.SetColor(14);
  DrawTitleLetters(game, "QWERTYUIOP");
  for (int k = 0; k < 6; ++k) {
    EXPECT_EQ(ReadGraphicsText(machine.graph, 25 + 100 * k, 315, 14).substr(0, 1),
              std::string(1, "QWERTY"[k]));
  }
  // Nothing for a seventh: only six characters are drawn.
  EXPECT_EQ(ReadGraphicsText(machine.graph, 625, 315, 14), "");
}

}  // namespace
}  // namespace zizuvu::test
