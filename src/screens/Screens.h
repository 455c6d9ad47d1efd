/*
 * Declares the intro and title screens, and the text helpers that both share or build on.
 */
#pragma once

#include <string_view>

#include "game/ShortString.h"

namespace zizuvu {

struct Game;

void ShowIntro(Game& game);
void TypeLine(Game& game, std::string_view text);

void TitleScreen(Game& game);
ShortString<20> PadSpaces(int count);
void DrawTitleLetters(Game& game, std::string_view letters);

}  // namespace zizuvu
