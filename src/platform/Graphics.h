#pragma once

#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "platform/Clock.h"
#include "platform/CostTable.h"
#include "platform/Font8x8.h"
#include "platform/VideoMode.h"

namespace zizuvu {

class Machine;

enum PutMode : int { CopyPut = 0, XORPut = 1 };

// The EGA graphics library the game draws with: one 640 x 350 screen of
// 16 colour indices, with the drawing rules the game's collisions rely on.
class Graphics {
 public:
  static constexpr int kWidth = 640;
  static constexpr int kHeight = 350;
  static constexpr int kImageHeader = 4;  // width - 1 and height - 1, 16 bits each

  explicit Graphics(Machine& machine);

  void InitGraph();
  void SetGraphMode(int mode);
  void RestoreCrtMode();
  int GetMaxY();

  void SetColor(int color);
  void SetFillStyle(int pattern, int color);
  void SetTextStyle(int font, int direction, int size);

  void Line(int x1, int y1, int x2, int y2);
  void Rectangle(int x1, int y1, int x2, int y2);
  void FloodFill(int x, int y, int border);
  // Inline: the collision tests read pixels around the ball every frame.
  int GetPixel(int x, int y) {
    Require();
    clock_.Spend(cost::kGetPixel);
    if (x < 0 || x >= kWidth || y < 0 || y >= kHeight) return 0;
    return screen_[y * kWidth + x];
  }
  void PutPixel(int x, int y, int color);

  static std::uint64_t ImageSize(int x1, int y1, int x2, int y2);
  void GetImage(int x1, int y1, int x2, int y2, std::span<std::uint8_t> image);
  void PutImage(int x, int y, std::span<const std::uint8_t> image, int mode);

  void OutTextXY(int x, int y, std::string_view text);

  // For hosts and tests: the screen as it stands, row by row.
  std::span<const std::uint8_t> Pixels() const { return screen_; }
  int Color() const { return color_; }
  int FillColor() const { return fillColor_; }
  int TextSize() const { return textSize_; }

 private:
  void Require() {
    if (!initialized_ || video_ != VideoMode::Graphics) [[unlikely]]
      RefuseDrawing();
  }
  [[noreturn]] void RefuseDrawing();
  void Plot(int x, int y) {
    if (x >= 0 && x < kWidth && y >= 0 && y < kHeight) screen_[y * kWidth + x] = color_;
  }
  void Touched(int x1, int y1, int x2, int y2);
  void DrawGlyph(int x, int y, const Glyph& glyph);

  Machine& machine_;
  Clock& clock_;
  const VideoMode& video_;
  bool initialized_ = false;
  std::array<std::uint8_t, kWidth * kHeight> screen_{};
  std::uint8_t color_ = 15;
  std::uint8_t fillColor_ = 15;
  int textSize_ = 1;

  // Flood fill's working memory, kept between calls so a fill allocates
  // nothing: a mark for each pixel filled, all clear between fills, and the
  // spans whose next row is still to be searched. The marks come from calloc,
  // whose zero pages cost nothing until a fill first reaches them, so a short
  // headless run starts faster.
  struct FreeMarks {
    void operator()(std::uint8_t* marks) const { std::free(marks); }
  };
  std::unique_ptr<std::uint8_t[], FreeMarks> fillMarks_;
  struct FillSpan {
    int row, xl, xr, dy;
  };
  std::vector<FillSpan> fillStack_;
};

}  // namespace zizuvu
