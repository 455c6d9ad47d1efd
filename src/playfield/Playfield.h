#pragma once

namespace zizuvu {

struct Game;

// Sprite images: drawn once, captured, and from then on only put.
void MakeSprites(Game& game);

// Level layouts.
void DrawLevel(Game& game);
void DrawBars(Game& game);
void DrawBlueBlocks(Game& game);
void DrawBigFrame(Game& game);
void DrawBigQe(Game& game);
void DrawBigName(Game& game);
void DrawBigPillars(Game& game);
void DrawBigSigns(Game& game);
void DrawBigTitle(Game& game);

// Status panel right of and below the playfield.
void DrawStatusPanel(Game& game);
void DrawScore(Game& game);
void DrawDemoLabel(Game& game);

}  // namespace zizuvu
