#pragma once

#include "host/options/WindowSettings.h"

namespace zizuvu {

// A rectangle of the window, in pixels.
struct Viewport {
  int x = 0, y = 0, width = 0, height = 0;
  friend bool operator==(const Viewport&, const Viewport&) = default;
};

// Where the 640 x 350 picture stands in a window of the given size. The
// picture filled a 4:3 monitor, so its pixels are 48/35 as tall as wide.
// Sharp and stretch fill the window (sharp keeps 4:3, centred); integer
// repeats each pixel a whole number of times across and down, the two counts
// as near to 4:3 as whole numbers allow, centred.
Viewport FitPicture(int windowWidth, int windowHeight, ScaleMode mode);

// The picture's column (0..639) under column `x` of the window, the picture
// standing at `picture`; beside the picture, its nearest column.
int PictureColumnAt(const Viewport& picture, int x);

struct WindowSize {
  int width = 0, height = 0;
  friend bool operator==(const WindowSize&, const WindowSize&) = default;
};

// The largest 4:3 window that fits 85 % of the desktop's usable area (at
// least 320 x 240).
WindowSize DefaultWindowSize(int desktopWidth, int desktopHeight);

}  // namespace zizuvu
