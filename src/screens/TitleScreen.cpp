#include <algorithm>
#include <cstdint>
#include <string_view>

#include "game/Decimal.h"
#include "game/Game.h"
#include "highscore/HighScoreRecord.h"
#include "play/Play.h"
#include "screens/Screens.h"

namespace zizuvu {

namespace {

constexpr int kSolidFill = 1;
constexpr int kCyclesBeforeDemo = 10;

// "  3) NAME                100": the rank right-aligned in three columns,
// the name padded to 20, so every score starts at column 26 (x = 550).
void DrawTableLine(Game& game, int rank) {
  const HighScoreEntry& entry = game.state.HighScores[rank];
  const std::string_view name = HighScoreName(entry);
  AssignDecimal(game.state.ScoreText, entry.Score);
  ShortString<40> line(rank < 10 ? "  " : " ");
  AppendDecimal(line, rank);
  line.Append(") ");
  line.Append(name);
  line.Append(PadSpaces(20 - static_cast<int>(name.size())));
  line.Append(game.state.ScoreText);
  game.graph.OutTextXY(350, 100 + 15 * rank, line);
}

void DrawTitle(Game& game) {
  Graphics& graph = game.graph;
  graph.SetGraphMode(1);
  graph.SetTextStyle(0, 0, 3);
  for (int k = 1; k <= 5; ++k) {
    graph.SetColor(2 * k + 5);
    graph.OutTextXY(100 + 3 * k, 50 + 3 * k, "Z I Z U V U");
  }
  graph.SetTextStyle(0, 0, 0);
  graph.OutTextXY(10, 200, "Press any key to Begin !!!!!");

  graph.SetColor(9);
  AssignDecimal(game.state.ScoreText, game.state.Score);
  ShortString<40> scoreLine("Score: ");
  scoreLine.Append(game.state.ScoreText);
  graph.OutTextXY(20, 150, scoreLine);

  graph.SetColor(12);
  graph.OutTextXY(360, 100, "High Scores !");
  graph.SetColor(13);
  for (int rank = 1; rank <= 10; ++rank)
    DrawTableLine(game, rank);

  graph.SetColor(15);
  for (int k = 0; k < 6; ++k)
    graph.Rectangle(1 + 100 * k, 300, 51 + 100 * k, 340);
  DrawTitleLetters(game, "ZANTOR");
}

// Every box steps one colour up: its probe pixel, inside the box and clear of
// its letter, tells the colour it has now.
void ColourCycle(Game& game) {
  for (int k = 0; k < 6; ++k) {
    const int colour = game.graph.GetPixel(5 + 100 * k, 305);
    game.graph.SetFillStyle(kSolidFill, colour + 1);
    game.graph.FloodFill(5 + 100 * k, 306, 15);
  }
}

}  // namespace

ShortString<20> PadSpaces(int count) {
  return ShortString<20>(
      std::string_view("                    ").substr(0, std::clamp(count, 0, 20)));
}

void DrawTitleLetters(Game& game, std::string_view letters) {
  const std::string_view shown = letters.substr(0, 6);
  for (std::size_t k = 0; k < shown.size(); ++k) {
    game.graph.OutTextXY(25 + 100 * static_cast<int>(k), 315, shown.substr(k, 1));
  }
}

// The title with the high-score table, then the attract loop: ten colour
// cycles of the letter boxes unless a key comes first, then a demo. The key
// is tested only between cycles, and a key that ends the screen stays waiting.
void TitleScreen(Game& game) {
  GameState& state = game.state;
  FlushKeys(game);
  state.AttractCycles = 0;
  state.DemoMode = false;
  DrawTitle(game);
  game.machine.Signal(Moment::Title);

  // The original cycled as fast as the fills went; each cycle is held for a
  // pacing period so the colours can be seen and the table read. The first
  // pacing point only marks when the screen was drawn.
  game.machine.PacePoint(Pace::TitleCycle);
  while (!game.console.KeyPressed() && state.AttractCycles < kCyclesBeforeDemo) {
    ColourCycle(game);
    ++state.AttractCycles;
    game.machine.PacePoint(Pace::TitleCycle);
  }
  if (state.AttractCycles > 9) state.DemoMode = true;
  state.Ships = 3;
}

}  // namespace zizuvu
