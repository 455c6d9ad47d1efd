#include "game/Game.h"
#include "playfield/Playfield.h"

namespace zizuvu {

// Three bars drawn one row at a time; on levels divisible by 4 and by 8 later
// lines of the same row recolour parts of earlier ones.
void DrawBars(Game& game) {
  Graphics& graph = game.graph;
  const int level = game.state.Level;
  const bool byFour = level % 4 == 0;
  const bool byEight = level % 8 == 0;

  for (int i = 1; i <= 7; ++i) {
    graph.SetColor(byFour ? 9 : 15);
    graph.Line(10, 150 + i, 450, 150 + i);
    graph.SetColor(15);
    graph.Line(441, 150 + i, 460, 150 + i);
    graph.Line(25, 150 + i, 130, 150 + i);
    graph.Line(200, 150 + i, 310, 150 + i);
    graph.Line(60, 190 + i, 500, 190 + i);
    graph.Line(460, 228 + i, 10, 228 + i);
    if (byEight) {
      graph.Line(200 + i, 155, 200 + i, 234);
      graph.SetColor(9);
      graph.Line(11, 228 + i, 190, 228 + i);
      graph.SetColor(0);
      graph.Line(207, 190 + i, 250, 190 + i);
      graph.SetColor(15);
      graph.Line(130, 150 + i, 165, 150 + i);
    }
  }
}

}  // namespace zizuvu
