#pragma once

#include <array>

namespace zizuvu {

struct Rect {
  int x1, y1, x2, y2;  // both corners included
};

// The parts of the screen changed since a host last showed it. A few
// rectangles are kept apart, so that a moving ball and a score line do not
// make one big rectangle; beyond that they are merged.
class DirtyRegion {
 public:
  static constexpr int kMaxRects = 8;

  void Add(Rect rect);
  void AddAll();
  void Clear() { count_ = 0; }
  bool Empty() const { return count_ == 0; }
  int Count() const { return count_; }
  const Rect& operator[](int i) const { return rects_[i]; }

 private:
  std::array<Rect, kMaxRects> rects_{};
  int count_ = 0;
};

}  // namespace zizuvu
