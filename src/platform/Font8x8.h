#pragma once

#include <array>
#include <cstdint>

namespace zizuvu {

// One 8x8 character cell: eight rows, top row first; bit 7 (0x80) of a row is its leftmost pixel.
using Glyph = std::array<std::uint8_t, 8>;

// The PC character set (code page 437) in the shapes of the IBM PC 8x8 ROM font, indexed by
// character code.
extern const std::array<Glyph, 256> kFont8x8;

}  // namespace zizuvu
