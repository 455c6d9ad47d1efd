#include <algorithm>

#include "host/sdl/WindowScreen.h"

namespace zizuvu {

// Full screen covers the window's display. SDL asks the window manager for
// it and takes the display's size as the window's at once; without a window
// manager nobody moves or resizes the window, and the picture drawn for the
// display's size would be cut to the old window. So without a window
// manager's frame the window is put over the display by hand, and put back
// by hand afterwards. A window manager that frames the window does both
// itself: moved by hand as well, it would remember the display's size as the
// window's, or take the window's position for its frame's and put it a title
// bar lower each time.
void WindowScreen::SetFullscreen(bool full) {
  if (full == Fullscreen()) return;
  if (full) {
    SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
    SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
    int top = 0, left = 0, bottom = 0, right = 0;
    framed_ = SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) == 0 &&
              (top | left | bottom | right) != 0;
    SDL_Rect display{};
    if (!framed_ &&
        SDL_GetDisplayBounds(std::max(SDL_GetWindowDisplayIndex(window_), 0), &display) == 0) {
      SDL_SetWindowPosition(window_, display.x, display.y);
      SDL_SetWindowSize(window_, display.w, display.h);
    }
    SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
  } else {
    SDL_SetWindowFullscreen(window_, 0);
    if (windowed_.w > 0 && !framed_) {
      SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
      SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
    }
  }
  whole_ = true;
}

}  // namespace zizuvu
