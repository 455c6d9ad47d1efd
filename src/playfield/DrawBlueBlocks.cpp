/*
 * Draws eight light-blue blocks in a row, each outlined first so that its fill stays inside.
 */
#include "game/Game.h"
#include "playfield/Playfield.h"

namespace zizuvu {

void DrawBlueBlocks(Game& game) {
  Graphics& graph = game.graph;
  graph.SetColor(9);
  graph.SetFillStyle(1, 9);
  for (int x = 31; x < 501; x += 60) {
    graph.Rectangle(x, 160, x + 30, 170);
    graph.FloodFill(x + 10, 165, 9);
  }
}

}  // namespace zizuvu
