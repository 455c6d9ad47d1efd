/*
 * Declares the steps that load, extend, name and save the table.
 */
#pragma once

namespace zizuvu {

struct Game;

void LoadHighScores(Game& game);
void CheckHighScore(Game& game);
void SaveHighScores(Game& game);
void EnterName(Game& game);

}  // namespace zizuvu
