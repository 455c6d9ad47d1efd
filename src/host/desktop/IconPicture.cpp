#include "host/desktop/IconPicture.h"

#include <algorithm>

#include "host/media/ScreenRender.h"
#include "platform/Host.h"
#include "platform/Machine.h"

namespace zizuvu {

namespace {

// A machine that only draws: nothing waits for a key or writes output.
class DrawingHost : public Host {
 public:
  void Idle(Machine&) override {}
  void WriteStdout(std::string_view) override {}
};

// The stacked letter on a black screen, as the title draws its first letter.
std::vector<std::uint8_t> DrawLetter() {
  DrawingHost host;
  Machine machine{host};
  Graphics& graph = machine.graph;
  graph.InitGraph();
  graph.SetGraphMode(1);
  graph.SetTextStyle(0, 0, 3);
  for (int k = 1; k <= 5; ++k) {
    graph.SetColor(2 * k + 5);
    graph.OutTextXY(100 + 3 * k, 50 + 3 * k, "Z");
  }
  const auto pixels = graph.Pixels();
  return {pixels.begin(), pixels.end()};
}

struct Box {
  double left, top, width, height;
};

// The square, as seen in the window, around everything that is not black,
// with a margin of one eighth of its side all round.
Box SquareAround(const std::vector<std::uint8_t>& picture) {
  int left = kPictureWidth, right = -1, top = kPictureHeight, bottom = -1;
  for (int y = 0; y < kPictureHeight; ++y) {
    for (int x = 0; x < kPictureWidth; ++x) {
      if (picture[y * kPictureWidth + x] == 0) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  constexpr double kRowHeight = 48.0 / 35.0;  // one EGA row in columns' widths
  const double side = std::max<double>(right - left + 1, (bottom - top + 1) * kRowHeight) * 1.25;
  const double centreX = (left + right + 1) / 2.0;
  const double centreY = (top + bottom + 1) / 2.0;
  return {centreX - side / 2, centreY - side / 2 / kRowHeight, side, side / kRowHeight};
}

}  // namespace

std::vector<std::uint8_t> IconPicture(int size) {
  const std::vector<std::uint8_t> picture = DrawLetter();
  const Box box = SquareAround(picture);
  std::vector<std::uint8_t> icon(static_cast<std::size_t>(size) * size);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const int sx = static_cast<int>(box.left + (x + 0.5) * box.width / size);
      const int sy = static_cast<int>(box.top + (y + 0.5) * box.height / size);
      const bool inside = sx >= 0 && sx < kPictureWidth && sy >= 0 && sy < kPictureHeight;
      icon[y * size + x] = inside ? picture[sy * kPictureWidth + sx] : 0;
    }
  }
  return icon;
}

}  // namespace zizuvu
