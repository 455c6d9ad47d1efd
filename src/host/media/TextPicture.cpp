#include "host/media/TextPicture.h"

#include <algorithm>

#include "host/media/ScreenRender.h"

namespace zizuvu {

TextPicture::TextPicture()
    : shown_(kPictureWidth * kPictureHeight), next_(kPictureWidth * kPictureHeight) {}

bool TextPicture::Update(const Machine& machine, bool cursorVisible, Rect& changed) {
  RenderScreen(machine, cursorVisible, next_);
  int top = kPictureHeight, bottom = -1, left = kPictureWidth, right = -1;
  for (int y = 0; y < kPictureHeight; ++y) {
    const auto* now = &next_[y * kPictureWidth];
    const auto* was = &shown_[y * kPictureWidth];
    if (std::equal(now, now + kPictureWidth, was)) continue;
    top = std::min(top, y);
    bottom = y;
    for (int x = 0; x < kPictureWidth; ++x) {
      if (now[x] == was[x]) continue;
      left = std::min(left, x);
      right = std::max(right, x);
    }
  }
  shown_.swap(next_);
  if (bottom < 0) return false;
  changed = {left, top, right, bottom};
  return true;
}

}  // namespace zizuvu
