#include "host/media/ScreenRender.h"

#include <algorithm>

#include "platform/Font8x8.h"
#include "platform/Machine.h"
#include "platform/TextScreen.h"

namespace zizuvu {

void RenderText(const TextScreen& text, bool cursorVisible, std::span<std::uint8_t> picture) {
  for (int row = 0; row < TextScreen::kRows; ++row) {
    for (int column = 0; column < TextScreen::kColumns; ++column) {
      const TextScreen::Cell& cell = text.At(column, row);
      const Glyph& glyph = kFont8x8[cell.character];
      const std::uint8_t foreground = cell.attribute & 0x0F;
      const std::uint8_t background = (cell.attribute >> 4) & 0x07;
      const bool cursorHere = cursorVisible && column == text.cursorColumn && row == text.cursorRow;
      for (int y = 0; y < kCellHeight; ++y) {
        const std::uint8_t bits = (cursorHere && y >= kCellHeight - 2)
                                      ? std::uint8_t{0xFF}
                                      : glyph[kGlyphRowOfCellRow[y]];
        std::uint8_t* out =
            &picture[static_cast<std::size_t>(row * kCellHeight + y) * kPictureWidth +
                     column * kCellWidth];
        for (int x = 0; x < kCellWidth; ++x) {
          out[x] = (bits & (0x80 >> x)) ? foreground : background;
        }
      }
    }
  }
}

void RenderScreen(const Machine& machine, bool cursorVisible, std::span<std::uint8_t> picture) {
  if (machine.video == VideoMode::Graphics) {
    const auto pixels = machine.graph.Pixels();
    std::copy(pixels.begin(), pixels.end(), picture.begin());
  } else {
    RenderText(machine.console.Screen(), cursorVisible, picture);
  }
}

std::vector<std::uint8_t> RenderScreen(const Machine& machine, bool cursorVisible) {
  std::vector<std::uint8_t> picture(static_cast<std::size_t>(kPictureWidth) * kPictureHeight);
  RenderScreen(machine, cursorVisible, picture);
  return picture;
}

}  // namespace zizuvu
