#include <string_view>

#include "game/Game.h"
#include "playfield/Playfield.h"

namespace zizuvu {

namespace {

// A big white text over its dark-grey shadow: the shadow goes first, so only
// its offset edge shows. Rows are given as distances above MaxY.
void DrawBigText(Game& game, std::string_view text, int size, int shadowX, int shadowAbove,
                 int textX, int textAbove) {
  Graphics& graph = game.graph;
  const int maxY = game.state.MaxY;
  graph.SetColor(8);
  graph.SetTextStyle(0, 0, size);
  graph.OutTextXY(shadowX, maxY - shadowAbove, text);
  graph.SetColor(15);
  graph.OutTextXY(textX, maxY - textAbove, text);
  graph.SetTextStyle(0, 0, 0);
}

}  // namespace

// The top edge of a big double-lined box, legs included.
void DrawBigFrame(Game& game) {
  DrawBigText(game, "\xC9\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBB", 5, 50, 165, 45, 170);
}

// The only big text whose shadow falls to the lower left.
void DrawBigQe(Game& game) {
  DrawBigText(game, "Qe", 7, 205, 165, 210, 170);
}

void DrawBigName(Game& game) {
  DrawBigText(game, "Tarbo IV", 5, 115, 170, 110, 175);
}

// Six left-half blocks: solid pillars 20 pixels wide, 80 apart.
void DrawBigPillars(Game& game) {
  DrawBigText(game, "\xDD \xDD \xDD \xDD \xDD \xDD", 5, 45, 165, 40, 170);
}

void DrawBigSigns(Game& game) {
  DrawBigText(game, "  + - +", 5, 70, 165, 65, 170);
}

void DrawBigTitle(Game& game) {
  DrawBigText(game, "ZANTOR", 5, 130, 165, 125, 170);
}

}  // namespace zizuvu
