#include "game/Game.h"
#include "playfield/AllocateImage.h"
#include "playfield/Playfield.h"

namespace zizuvu {

// Each image is drawn on the visible screen, over what the previous one left,
// and captured; the final mode set clears the leftovers.
void MakeSprites(Game& game) {
  Graphics& graph = game.graph;
  GameState& state = game.state;

  graph.SetColor(14);
  graph.Line(10, 10, 15, 5);
  graph.Line(15, 5, 20, 10);
  graph.Line(20, 10, 15, 15);
  graph.Line(15, 15, 10, 10);
  graph.SetFillStyle(1, 14);
  graph.FloodFill(15, 10, 14);
  AllocateImage(game, state.BallImage, Graphics::ImageSize(10, 5, 20, 15));
  graph.GetImage(10, 5, 20, 15, state.BallImage);

  // The brick covers the lower half of the ball drawing completely.
  graph.SetColor(12);
  graph.Rectangle(10, 10, 50, 20);
  graph.SetFillStyle(1, 12);
  graph.FloodFill(20, 15, 12);
  AllocateImage(game, state.BrickImage, Graphics::ImageSize(10, 10, 50, 20));
  graph.GetImage(10, 10, 50, 20, state.BrickImage);

  graph.SetColor(15);
  graph.Rectangle(10, 10, 70, 20);
  graph.SetFillStyle(1, 15);
  graph.FloodFill(15, 15, 15);
  graph.SetColor(11);
  for (int i = 1; i <= 35; ++i)
    graph.Line(2 * i, 18, 2 * i + 4, 20);
  graph.SetColor(0);
  graph.Line(15, 15, 65, 15);
  AllocateImage(game, state.PaddleImage, Graphics::ImageSize(10, 10, 70, 20));
  graph.GetImage(10, 10, 70, 20, state.PaddleImage);

  graph.SetColor(13);
  graph.Rectangle(100, 100, 200, 200);
  graph.SetFillStyle(1, 15);
  graph.FloodFill(150, 150, 13);
  graph.OutTextXY(125, 110, "PAUSE");
  graph.OutTextXY(110, 140, "\x1A Right");
  graph.OutTextXY(110, 170, "\x1B Left");
  AllocateImage(game, state.PauseImage, Graphics::ImageSize(100, 100, 200, 200));
  graph.GetImage(100, 100, 200, 200, state.PauseImage);

  AllocateImage(game, state.PauseBackground, Graphics::ImageSize(100, 100, 200, 200));

  graph.SetGraphMode(1);
}

}  // namespace zizuvu
