#include <algorithm>

#include "host/sdl/WindowScreen.h"

namespace zizuvu {

// Full screen covers the window's display. SDL asks the window manager for
// it and takes the display's size as the window's at once; without a window
// manager nobody moves or resizes the window, and the picture drawn for the
// display's size would be cut to the old window. So the window is first put
// over the display by hand, which every window manager honours too, and put
// back where it stood afterwards.
void WindowScreen::SetFullscreen(bool full) {
  if (full == Fullscreen()) return;
  if (full) {
    SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
    SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
    SDL_Rect display{};
    if (SDL_GetDisplayBounds(std::max(SDL_GetWindowDisplayIndex(window_), 0), &display) == 0) {
      SDL_SetWindowPosition(window_, display.x, display.y);
      SDL_SetWindowSize(window_, display.w, display.h);
    }
    SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
  } else {
    SDL_SetWindowFullscreen(window_, 0);
    if (windowed_.w > 0) {
      SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
      SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
    }
  }
  whole_ = true;
}

}  // namespace zizuvu
