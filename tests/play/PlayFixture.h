#pragma once

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <vector>

#include "game/Game.h"
#include "platform/Graphics.h"
#include "platform/Machine.h"
#include "support/HeadlessHost.h"

namespace zizuvu::test {

// Thrown from a moment observer to leave PlayLevel at a chosen point.
struct StopPlay {};

// An image in the graphics service's format, w x h pixels of colour(c, r).
inline std::vector<std::uint8_t> MakeImage(int w, int h,
                                           const std::function<int(int, int)>& colour) {
  std::vector<std::uint8_t> image(Graphics::ImageSize(0, 0, w - 1, h - 1));
  image[0] = static_cast<std::uint8_t>((w - 1) & 0xFF);
  image[1] = static_cast<std::uint8_t>((w - 1) >> 8);
  image[2] = static_cast<std::uint8_t>((h - 1) & 0xFF);
  image[3] = static_cast<std::uint8_t>((h - 1) >> 8);
  for (int r = 0; r < h; ++r) {
    for (int c = 0; c < w; ++c)
      image[Graphics::kImageHeader + r * w + c] = colour(c, r);
  }
  return image;
}

// A machine in graphics mode with hand-made sprites of the game's shapes and
// colours: a yellow diamond ball, a light-red brick, a white paddle with a
// black middle line and light-cyan hatching, a white pause panel.
struct PlayFixture {
  PlayFixture() {
    machine.graph.InitGraph();
    s.MaxY = 349;
    s.SpeedLimit = 2.4;
    s.Level = 1;
    s.Ships = 3;
    s.BallImage = MakeImage(
        11, 11, [](int c, int r) { return std::abs(c - 5) + std::abs(r - 5) <= 5 ? 14 : 0; });
    s.BrickImage = MakeImage(41, 11, [](int, int) { return 12; });
    s.PaddleImage = MakeImage(61, 11, [](int c, int r) {
      if (r == 5 && c >= 5 && c <= 55) return 0;
      if (r >= 8 && (c + r) % 2 == 0) return 11;
      return 15;
    });
    s.PauseImage = MakeImage(101, 101, [](int c, int r) {
      return c == 0 || r == 0 || c == 100 || r == 100 ? 13
                                                      : (r == 12 && c > 20 && c < 60 ? 13 : 15);
    });
    s.PauseBackground.resize(Graphics::ImageSize(100, 100, 200, 200));
  }

  int At(int x, int y) const { return graph.Pixels()[y * Graphics::kWidth + x]; }
  std::vector<std::uint8_t> Screen() const {
    return {graph.Pixels().begin(), graph.Pixels().end()};
  }

  // Walls 11 pixels thick left, right and at the top, down to the screen's bottom.
  void DrawWalls() {
    graph.SetColor(15);
    for (int i = 0; i <= 10; ++i) {
      graph.Line(0, i, 510, i);
      graph.Line(i, 0, i, 349);
      graph.Line(500 + i, 0, 500 + i, 349);
    }
  }
  void DrawBrick(int column, int row) {
    graph.PutImage(50 * column - 15, 25 * row, s.BrickImage, XORPut);
  }
  bool BrickThere(int column, int row) const {
    return CountBox(50 * column - 15, 25 * row, 41, 11, 12) == 41 * 11;
  }
  bool BrickGone(int column, int row) const {
    return CountBox(50 * column - 15, 25 * row, 41, 11, 0) == 41 * 11;
  }
  void HLine(int x1, int x2, int y, int colour) {
    graph.SetColor(colour);
    graph.Line(x1, y, x2, y);
  }
  // How many pixels of the box have the colour.
  int CountBox(int x, int y, int w, int h, int colour) const {
    int n = 0;
    for (int r = y; r < y + h; ++r) {
      for (int c = x; c < x + w; ++c)
        n += At(c, r) == colour;
    }
    return n;
  }
  // The ball in empty space at a pixel and an exact position.
  void PlaceBall(double x, double y, double velX, double velY) {
    s.PosX = x;
    s.PosY = y;
    s.BallX = static_cast<std::int16_t>(std::lround(x));
    s.BallY = static_cast<std::int16_t>(std::lround(y));
    s.VelX = velX;
    s.VelY = velY;
    graph.PutImage(s.BallX, s.BallY, s.BallImage, XORPut);
  }
  std::vector<std::uint32_t> Tones() const {
    std::vector<std::uint32_t> divisors;
    for (const auto& change : host.SpeakerLog())
      divisors.push_back(change.divisor);
    return divisors;
  }

  HeadlessHost host;
  Machine machine{host};
  Game game{machine};
  Graphics& graph = machine.graph;
  GameState& s = game.state;
};

// Speaker divisors of the game's tones.
inline constexpr std::uint32_t kTone100 = 1193181 / 100;
inline constexpr std::uint32_t kTone200 = 1193181 / 200;
inline constexpr std::uint32_t kTone500 = 1193181 / 500;
inline constexpr std::uint32_t kTone999 = 1193181 / 999;

}  // namespace zizuvu::test
