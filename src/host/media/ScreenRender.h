#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace zizuvu {

class Machine;
struct TextScreen;

// The picture a player sees: 640 x 350 EGA colour indices, row by row. In
// graphics mode it is the graphics screen; in text mode the 80 x 25 cells
// drawn 8 x 14 pixels each, as an EGA shows its text mode.
inline constexpr int kPictureWidth = 640;
inline constexpr int kPictureHeight = 350;
inline constexpr int kCellWidth = 8;
inline constexpr int kCellHeight = 14;

// Which of the font's 8 glyph rows each of a cell's 14 pixel rows shows.
// Every glyph row appears, so box-drawing lines still meet across cells.
inline constexpr int kGlyphRowOfCellRow[kCellHeight] = {0, 0, 1, 1, 2, 2, 3, 4, 4, 5, 5, 6, 6, 7};

// `picture` must hold kPictureWidth * kPictureHeight bytes. The underline
// cursor is drawn on the cursor cell's last two rows when cursorVisible.
void RenderText(const TextScreen& text, bool cursorVisible, std::span<std::uint8_t> picture);
void RenderScreen(const Machine& machine, bool cursorVisible, std::span<std::uint8_t> picture);
std::vector<std::uint8_t> RenderScreen(const Machine& machine, bool cursorVisible);

}  // namespace zizuvu
