#pragma once

#include <array>
#include <cstdint>

namespace zizuvu {

// The 80 x 25 colour text screen: a character and an attribute per cell
// (foreground in the low four bits, background in the next three).
struct TextScreen {
  static constexpr int kColumns = 80;
  static constexpr int kRows = 25;

  struct Cell {
    std::uint8_t character = ' ';
    std::uint8_t attribute = 7;
  };

  std::array<Cell, kColumns * kRows> cells{};
  int cursorColumn = 0;  // 0-based, on the whole screen
  int cursorRow = 0;

  Cell& At(int column, int row) { return cells[row * kColumns + column]; }
  const Cell& At(int column, int row) const { return cells[row * kColumns + column]; }
};

}  // namespace zizuvu
