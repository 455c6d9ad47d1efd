#pragma once

namespace zizuvu {

struct Game;

// The game's one tune; it returns with its last note still sounding.
void Jingle(Game& game);

}  // namespace zizuvu
