#pragma once

#include <cstdint>
#include <vector>

#include "platform/DirtyRegion.h"

namespace zizuvu {

class Machine;

// The text screen's picture as a host shows it, kept from one showing to the
// next so that only the pixels that changed are drawn again.
class TextPicture {
 public:
  TextPicture();

  // Renders the text screen: true with `changed` around the pixels that
  // differ from the last rendering, which Pixels() now holds.
  bool Update(const Machine& machine, bool cursorVisible, Rect& changed);

  std::vector<std::uint8_t>& Pixels() { return shown_; }

 private:
  std::vector<std::uint8_t> shown_, next_;
};

}  // namespace zizuvu
