// Makes the program's icons from the title screen's own letters: the "Z" of
// "Z I Z U V U" drawn five times in its five colours, as the title draws it,
// then cut out square as the window shows it (EGA pixels 48/35 as tall as
// wide) and scaled with nearest neighbour to each icon size.
//
//   make_icons DIR SIZE...   writes DIR/SIZExSIZE/apps/zizuvu.png

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "host/HeadlessHost.h"
#include "host/Png.h"
#include "platform/Machine.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 350;

// The stacked letter on a black screen, as the title draws its first letter.
std::vector<std::uint8_t> DrawLetter() {
  zizuvu::HeadlessHost host;
  zizuvu::Machine machine{host};
  zizuvu::Graphics& graph = machine.graph;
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
// with a margin of one eighth on each side.
Box SquareAround(const std::vector<std::uint8_t>& picture) {
  int left = kWidth, right = -1, top = kHeight, bottom = -1;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      if (picture[y * kWidth + x] == 0) continue;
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

std::vector<std::uint8_t> Scale(const std::vector<std::uint8_t>& picture, const Box& box,
                                int size) {
  std::vector<std::uint8_t> icon(static_cast<std::size_t>(size) * size);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const int sx = static_cast<int>(box.left + (x + 0.5) * box.width / size);
      const int sy = static_cast<int>(box.top + (y + 0.5) * box.height / size);
      const bool inside = sx >= 0 && sx < kWidth && sy >= 0 && sy < kHeight;
      icon[y * size + x] = inside ? picture[sy * kWidth + sx] : 0;
    }
  }
  return icon;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: make_icons DIR SIZE...\n");
    return 64;
  }
  const std::vector<std::uint8_t> picture = DrawLetter();
  const Box box = SquareAround(picture);
  for (int i = 2; i < argc; ++i) {
    const int size = std::atoi(argv[i]);
    if (size < 1 || size > 1024) {
      std::fprintf(stderr, "make_icons: bad size '%s'\n", argv[i]);
      return 64;
    }
    const std::string side = std::to_string(size);
    const std::filesystem::path folder =
        std::filesystem::path(argv[1]) / (side + "x" + side) / "apps";
    std::filesystem::create_directories(folder);
    if (!zizuvu::WritePng((folder / "zizuvu.png").string(), size, size,
                          Scale(picture, box, size))) {
      std::fprintf(stderr, "make_icons: cannot write %s\n", (folder / "zizuvu.png").c_str());
      return 74;
    }
  }
  return 0;
}
