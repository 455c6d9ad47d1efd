#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "game/Game.h"
#include "platform/Font8x8.h"
#include "platform/Machine.h"
#include "playfield/Playfield.h"
#include "support/HeadlessHost.h"

namespace zizuvu::test {

// A game in graphics mode 1 with its sprites made, as after start-up.
struct PlayfieldGame {
  PlayfieldGame() {
    machine.graph.InitGraph();
    game.state.MaxY = 349;
    MakeSprites(game);
  }

  // A level drawn as the main loop draws it (in demo mode unless asked, so
  // no jingle is played).
  void Level(int level, bool demo = true) {
    game.state.Level = static_cast<std::int16_t>(level);
    game.state.DemoMode = demo;
    DrawLevel(game);
  }

  int At(int x, int y) const { return graph.Pixels()[y * Graphics::kWidth + x]; }
  std::vector<std::uint8_t> Screen() const {
    return {graph.Pixels().begin(), graph.Pixels().end()};
  }

  HeadlessHost host;
  Machine machine{host};
  Game game{machine};
  Graphics& graph = machine.graph;
};

// The colour of pixel (c, r) of an image buffer; the header holds width - 1
// and height - 1.
inline int ImagePixel(std::span<const std::uint8_t> image, int c, int r) {
  const int width = (image[0] | image[1] << 8) + 1;
  return image[Graphics::kImageHeader + r * width + c];
}
inline int ImageWidth(std::span<const std::uint8_t> image) {
  return (image[0] | image[1] << 8) + 1;
}
inline int ImageHeight(std::span<const std::uint8_t> image) {
  return (image[2] | image[3] << 8) + 1;
}

// Whether the font paints pixel (col, row) of the text's cells at `size`,
// counted from the text's top-left corner.
inline bool TextInk(std::string_view text, int size, int col, int row) {
  if (col < 0 || row < 0 || row >= 8 * size) return false;
  const std::size_t cell = static_cast<std::size_t>(col / (8 * size));
  if (cell >= text.size()) return false;
  const Glyph& glyph = kFont8x8[static_cast<std::uint8_t>(text[cell])];
  return (glyph[row / size] & (0x80 >> (col % (8 * size) / size))) != 0;
}

// The first pixel of a text's cells that is neither `ink` where the font
// paints nor `paper` elsewhere, as "x,y=colour"; empty when all match.
template <typename PixelAt>
std::string MismatchInText(PixelAt at, int x, int y, std::string_view text, int size, int ink,
                           int paper) {
  const int width = static_cast<int>(text.size()) * 8 * size;
  for (int row = 0; row < 8 * size; ++row) {
    for (int col = 0; col < width; ++col) {
      const int want = TextInk(text, size, col, row) ? ink : paper;
      const int got = at(x + col, y + row);
      if (got != want) {
        return std::to_string(x + col) + "," + std::to_string(y + row) + "=" + std::to_string(got) +
               " (want " + std::to_string(want) + ")";
      }
    }
  }
  return {};
}

}  // namespace zizuvu::test
