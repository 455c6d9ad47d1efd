#pragma once

#include <cstdint>
#include <vector>

#include "host/media/TextPicture.h"
#include "platform/DirtyRegion.h"

namespace zizuvu {

class Machine;

// The machine's screen on the page's canvas. Only what changed is converted
// to colours and handed to the page: the graphics screen's changed
// rectangles, or the part of the text screen that differs from what is shown.
class WebScreen {
 public:
  WebScreen();

  // Draws the changes, at most once per display refresh unless `now`.
  void Present(Machine& machine, bool cursorVisible, std::uint64_t wall_us, bool now = false);
  // The whole picture again on the next Present (the page was resized).
  void Invalidate() { whole_ = true; }
  // Draws the text screen as the program left it.
  void ShowText(const Machine& machine);

  // The 640 x 350 colour indices as RGBA, row by row, in `rgba`.
  static void ToRgba(const std::uint8_t* indices, const Rect& area, std::uint8_t* rgba);

 private:
  void Draw(const std::uint8_t* indices, const Rect& area);

  std::vector<std::uint8_t> rgba_;
  TextPicture text_;
  bool whole_ = true;
  bool shownText_ = true;
  bool shownCursor_ = false;
  std::uint64_t nextPresent_ = 0;
};

}  // namespace zizuvu
