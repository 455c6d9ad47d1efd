#pragma once

#include <cstdint>
#include <string>

#include "platform/Font8x8.h"
#include "platform/Graphics.h"
#include "platform/TextScreen.h"

namespace zizuvu::test {

// The text written in `colour` at normal size from (x, y), read back from the
// pixels glyph by glyph up to the screen's right edge, trailing blanks
// dropped. A cell that matches no glyph reads as '?'.
inline std::string ReadGraphicsText(const Graphics& graph, int x, int y, int colour) {
  std::string text;
  for (int cellX = x; cellX + 8 <= Graphics::kWidth; cellX += 8) {
    Glyph cell{};
    for (int row = 0; row < 8; ++row) {
      for (int col = 0; col < 8; ++col) {
        if (graph.Pixels()[(y + row) * Graphics::kWidth + cellX + col] == colour) {
          cell[row] = static_cast<std::uint8_t>(cell[row] | (0x80 >> col));
        }
      }
    }
    char found = '?';
    if (cell == kFont8x8[' ']) {
      found = ' ';
    } else {
      for (int code = 33; code < 127; ++code) {
        if (kFont8x8[code] == cell) found = static_cast<char>(code);
      }
    }
    text += found;
  }
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

// One row of the text screen from `column` for `length` cells, as characters.
inline std::string ReadScreenRow(const TextScreen& screen, int column, int row, int length) {
  std::string text;
  for (int c = column; c < column + length; ++c)
    text += static_cast<char>(screen.At(c, row).character);
  return text;
}

}  // namespace zizuvu::test
