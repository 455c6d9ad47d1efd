#include "host/sdl/Viewport.h"

#include <algorithm>

namespace zizuvu {

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 350;

Viewport Centred(int windowWidth, int windowHeight, int width, int height) {
  return {(windowWidth - width) / 2, (windowHeight - height) / 2, width, height};
}

Viewport FourByThree(int windowWidth, int windowHeight) {
  if (windowWidth * 3 <= windowHeight * 4) {
    return Centred(windowWidth, windowHeight, windowWidth, windowWidth * 3 / 4);
  }
  return Centred(windowWidth, windowHeight, windowHeight * 4 / 3, windowHeight);
}

// Rows are repeated 48/35 times as often as columns, rounded.
int RowRepeatFor(int columnRepeat) {
  return std::max(1, (columnRepeat * 96 + 35) / 70);
}

}  // namespace

Viewport FitPicture(int windowWidth, int windowHeight, ScaleMode mode) {
  windowWidth = std::max(windowWidth, 1);
  windowHeight = std::max(windowHeight, 1);
  switch (mode) {
    case ScaleMode::Stretch:
      return {0, 0, windowWidth, windowHeight};
    case ScaleMode::Integer: {
      int across = 0;
      while (kWidth * (across + 1) <= windowWidth &&
             kHeight * RowRepeatFor(across + 1) <= windowHeight) {
        ++across;
      }
      if (across == 0) break;  // smaller than the picture itself: scale down as sharp does
      return Centred(windowWidth, windowHeight, kWidth * across, kHeight * RowRepeatFor(across));
    }
    case ScaleMode::Sharp:
      break;
  }
  return FourByThree(windowWidth, windowHeight);
}

int PictureColumnAt(const Viewport& picture, int x) {
  if (picture.width <= 0 || x < picture.x) return 0;
  return std::min(kWidth - 1, (x - picture.x) * kWidth / picture.width);
}

WindowSize DefaultWindowSize(int desktopWidth, int desktopHeight) {
  // Room is left for the window's frame and the desktop around it.
  const int width = std::min(desktopWidth * 85 / 100, desktopHeight * 85 / 100 * 4 / 3) / 4 * 4;
  const int fours = std::max(width / 4, 80);  // never smaller than 320 x 240
  return {4 * fours, 3 * fours};
}

}  // namespace zizuvu
