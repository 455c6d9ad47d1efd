#include "game/Game.h"
#include "playfield/Playfield.h"
#include "sound/Jingle.h"

namespace zizuvu {

void DrawLevel(Game& game) {
  Graphics& graph = game.graph;
  const GameState& state = game.state;

  graph.SetGraphMode(1);

  graph.SetColor(15);
  for (int i = 0; i <= 10; ++i) {
    graph.Line(i, 0, i, state.MaxY - 30);
    graph.Line(510 - i, 0, 510 - i, state.MaxY - 30);
    graph.Line(0, i, 510, i);
  }

  // Only the glyphs' pixels turn light blue; row 10 of the top wall stays
  // white, so the heading does not open the wall.
  graph.SetColor(9);
  graph.OutTextXY(215, 2, "Z I Z U V U");

  // The screen is black under the wall, so each XOR put leaves a solid brick.
  for (int y = 50; y <= 125; y += 25) {
    for (int x = 35; x <= 435; x += 50)
      graph.PutImage(x, y, state.BrickImage, XORPut);
  }

  switch (state.Level) {
    case 2:
    case 4:
    case 6:
    case 8:
    case 16:
      DrawBars(game);
      break;
    case 3:
    case 9:
    case 13:
      DrawBlueBlocks(game);
      break;
    case 10:
      DrawBigName(game);
      break;
    case 14:
      DrawBigTitle(game);
      break;
    case 12:
      DrawBigPillars(game);
      break;
    case 7:
      DrawBigFrame(game);
      break;
    default:
      break;
  }
  if (state.Level == 9) DrawBigQe(game);
  if (state.Level == 13) DrawBigSigns(game);

  if (!state.DemoMode) Jingle(game);
}

}  // namespace zizuvu
