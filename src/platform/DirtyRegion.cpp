/*
 * Gathers changed rectangles, merging a new one into the first it touches, or everything into one
 * when the array is full.
 */
#include "platform/DirtyRegion.h"

#include <algorithm>

namespace zizuvu {

namespace {

bool Touch(const Rect& a, const Rect& b) {
  // Corners are inclusive, so an edge at 9 touches one at 10: 10 <= 9 + 1.
  return a.x1 <= b.x2 + 1 && b.x1 <= a.x2 + 1 && a.y1 <= b.y2 + 1 && b.y1 <= a.y2 + 1;
}

Rect Union(const Rect& a, const Rect& b) {
  return {std::min(a.x1, b.x1), std::min(a.y1, b.y1), std::max(a.x2, b.x2), std::max(a.y2, b.y2)};
}

}  // namespace

void DirtyRegion::Add(Rect rect) {
  for (int i = 0; i < count_; ++i) {
    if (Touch(rects_[i], rect)) {
      // The grown rectangle is not compared with later entries, so stored ones may overlap.
      rects_[i] = Union(rects_[i], rect);
      return;
    }
  }
  if (count_ == kMaxRects) {
    for (int i = 1; i < count_; ++i)
      rects_[0] = Union(rects_[0], rects_[i]);
    rects_[0] = Union(rects_[0], rect);
    count_ = 1;
    return;
  }
  rects_[count_++] = rect;
}

void DirtyRegion::AddAll() {
  rects_[0] = {0, 0, 639, 349};
  count_ = 1;
}

}  // namespace zizuvu
