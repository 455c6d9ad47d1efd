#include <string_view>

#include "game/Decimal.h"
#include "game/Game.h"
#include "playfield/Playfield.h"

namespace zizuvu {

namespace {

// A line of the panel is erased by a run of full blocks (code 219) in black.
std::string_view FullBlocks(int count) {
  constexpr std::string_view kBlocks =
      "\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB";
  return kBlocks.substr(0, static_cast<std::size_t>(count));
}

// Text of "label" followed by ScoreText, built in place.
ShortString<40> Labelled(std::string_view label, const ShortString<20>& number) {
  ShortString<40> line(label);
  line.Append(number);
  return line;
}

}  // namespace

void DrawStatusPanel(Game& game) {
  Graphics& graph = game.graph;
  GameState& state = game.state;

  AssignDecimal(state.ScoreText, state.Level);
  graph.SetColor(0);
  graph.OutTextXY(515, 50, FullBlocks(14));
  graph.SetColor(6);
  graph.OutTextXY(515, 50, Labelled("Level ", state.ScoreText));

  graph.SetColor(0);
  graph.OutTextXY(515, 100, FullBlocks(13));
  graph.OutTextXY(515, 150, FullBlocks(10));

  AssignDecimal(state.ScoreText, 4 - state.Ships);
  graph.SetColor(5);
  graph.OutTextXY(515, 150, Labelled("Ship: ", state.ScoreText));

  AssignDecimal(state.ScoreText, state.Score);
  graph.SetColor(13);
  graph.OutTextXY(515, 100, Labelled("Score: ", state.ScoreText));
}

// After a brick: only the score line. The longer erase run reaches past the
// right edge of the screen, where it is clipped.
void DrawScore(Game& game) {
  Graphics& graph = game.graph;
  GameState& state = game.state;

  state.ScoreText.Assign("Score: ");
  AppendDecimal(state.ScoreText, state.Score);
  graph.SetColor(0);
  graph.OutTextXY(515, 100, FullBlocks(18));
  graph.SetColor(13);
  graph.OutTextXY(515, 100, state.ScoreText);
}

void DrawDemoLabel(Game& game) {
  Graphics& graph = game.graph;
  graph.SetTextStyle(0, 0, 2);
  graph.SetColor(14);
  graph.OutTextXY(164, game.state.MaxY - 17, "-- DEMO --");
  graph.SetTextStyle(0, 0, 0);
}

}  // namespace zizuvu
