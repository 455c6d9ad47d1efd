#pragma once

#include <SDL.h>

namespace zizuvu {

// Gives the window the program's icon, the one the desktop's menu shows.
void SetWindowIcon(SDL_Window* window);

}  // namespace zizuvu
