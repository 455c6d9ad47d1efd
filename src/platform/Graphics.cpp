#include "platform/Graphics.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/ExitCodes.h"
#include "platform/Machine.h"

namespace zizuvu {

namespace {

// Sixteen bytes, which the compiler moves and combines as one vector.
using Bytes16 = std::uint8_t __attribute__((vector_size(16)));

// XORs one word of pixels.
template <typename Word>
void XorWord(std::uint8_t* out, const std::uint8_t* in) {
  Word a;
  Word b;
  std::memcpy(&a, out, sizeof a);
  std::memcpy(&b, in, sizeof b);
  a ^= b;
  std::memcpy(out, &a, sizeof a);
}

// 0xFF in the first `count` bytes of the sixteen from kFirstBytes + 16 - count.
constexpr std::array<std::uint8_t, 32> kFirstBytes = {
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

// XORs rows of `width` pixels sixteen at a time, the last few too: the ball
// and paddle are put twice every frame. The last step of each row reads and
// writes sixteen bytes, XORing zeros past the row's end, so the caller makes
// sure those bytes are there in both the image and the screen.
void XorRowsInSteps(std::uint8_t* out, const std::uint8_t* in, int width, int rows) {
  const int steps = (width - 1) / 16;
  const int lastWidth = width - 16 * steps;
  Bytes16 keep;
  std::memcpy(&keep, kFirstBytes.data() + 16 - lastWidth, sizeof keep);
  for (int r = 0; r < rows; ++r, out += Graphics::kWidth, in += width) {
    for (int step = 0; step < steps; ++step)
      XorWord<Bytes16>(out + 16 * step, in + 16 * step);
    Bytes16 screen, image;
    std::memcpy(&screen, out + 16 * steps, sizeof screen);
    std::memcpy(&image, in + 16 * steps, sizeof image);
    screen ^= image & keep;
    std::memcpy(out + 16 * steps, &screen, sizeof screen);
  }
}

// The same for rows at the very end of the image or the screen, without
// touching a byte past the row.
void XorRow(std::uint8_t* out, const std::uint8_t* in, int width) {
  int c = 0;
  for (; c + 16 <= width; c += 16)
    XorWord<Bytes16>(out + c, in + c);
  if (c + 8 <= width) {
    XorWord<std::uint64_t>(out + c, in + c);
    c += 8;
  }
  if (c + 4 <= width) {
    XorWord<std::uint32_t>(out + c, in + c);
    c += 4;
  }
  if (c + 2 <= width) {
    XorWord<std::uint16_t>(out + c, in + c);
    c += 2;
  }
  if (c < width) out[c] ^= in[c];
}

// For a glyph row's eight bits, leftmost pixel in the top bit: 0xFF in the
// byte of each set pixel, as eight pixels lie in memory.
static_assert(std::endian::native == std::endian::little);
constexpr std::array<std::uint64_t, 256> kGlyphRowMasks = [] {
  std::array<std::uint64_t, 256> masks{};
  for (int bits = 0; bits < 256; ++bits) {
    for (int col = 0; col < 8; ++col) {
      if (bits & (0x80 >> col)) masks[bits] |= std::uint64_t{0xFF} << (8 * col);
    }
  }
  return masks;
}();

}  // namespace

Graphics::Graphics(Machine& machine)
    : machine_(machine),
      clock_(machine.clock),
      video_(machine.video),
      fillMarks_(static_cast<std::uint8_t*>(std::calloc(kWidth * kHeight, 1))) {
  if (!fillMarks_) throw std::bad_alloc();
  fillStack_.reserve(kWidth * kHeight / 16);
}

void Graphics::RefuseDrawing() {
  if (!initialized_)
    machine_.Stop("BGI Error: Graphics not initialized (use InitGraph)\r\n",
                  exit_code::kGraphicsError);
  machine_.Stop("BGI Error:  Not in graphics mode\r\n", exit_code::kGraphicsError);
}

void Graphics::Touched(int x1, int y1, int x2, int y2) {
  if (!machine_.trackChanges) return;
  x1 = std::max(x1, 0);
  y1 = std::max(y1, 0);
  x2 = std::min(x2, kWidth - 1);
  y2 = std::min(y2, kHeight - 1);
  if (x1 <= x2 && y1 <= y2) machine_.changes.Add({x1, y1, x2, y2});
}

void Graphics::InitGraph() {
  initialized_ = true;
  SetGraphMode(1);
}

void Graphics::SetGraphMode(int /*mode*/) {
  if (!initialized_) Require();
  machine_.video = VideoMode::Graphics;
  screen_.fill(0);
  color_ = 15;
  fillColor_ = 15;
  textSize_ = 1;
  if (machine_.trackChanges) machine_.changes.AddAll();
  clock_.Spend(cost::kSetGraphMode);
}

void Graphics::RestoreCrtMode() {
  Require();
  machine_.video = VideoMode::Text;
  if (machine_.trackChanges) machine_.changes.AddAll();
  machine_.textChanged = true;  // the text screen shows again as it was left
}

int Graphics::GetMaxY() {
  Require();
  return kHeight - 1;
}

void Graphics::SetColor(int color) {
  Require();
  color_ = static_cast<std::uint8_t>(color & 15);
  clock_.Spend(cost::kSetState);
}

void Graphics::SetFillStyle(int /*pattern*/, int color) {
  Require();
  fillColor_ = static_cast<std::uint8_t>(color & 15);
  clock_.Spend(cost::kSetState);
}

void Graphics::SetTextStyle(int /*font*/, int /*direction*/, int size) {
  Require();
  textSize_ = std::clamp(size, 1, 10);
  clock_.Spend(cost::kSetState);
}

void Graphics::Line(int x1, int y1, int x2, int y2) {
  Require();
  // Always drawn from the same end, so that a line and its reverse are the same
  // pixels: where the ideal line passes exactly between two pixels, Bresenham's
  // choice would otherwise depend on the direction.
  if (x2 < x1 || (x2 == x1 && y2 < y1)) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  const int dx = std::abs(x2 - x1);
  const int dy = -std::abs(y2 - y1);
  const int sx = x1 < x2 ? 1 : -1;
  const int sy = y1 < y2 ? 1 : -1;
  int error = dx + dy;
  int x = x1;
  int y = y1;
  for (;;) {
    Plot(x, y);
    if (x == x2 && y == y2) break;
    const int twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      x += sx;
    }
    if (twice <= dx) {
      error += dx;
      y += sy;
    }
  }
  Touched(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2));
  clock_.Spend(cost::kLineStart + cost::kLinePixel * (std::max(dx, -dy) + 1));
}

void Graphics::Rectangle(int x1, int y1, int x2, int y2) {
  Line(x1, y1, x2, y1);
  Line(x2, y1, x2, y2);
  Line(x2, y2, x1, y2);
  Line(x1, y2, x1, y1);
}

void Graphics::FloodFill(int x, int y, int border) {
  Require();
  clock_.Spend(cost::kFloodFillStart);
  const auto wall = static_cast<std::uint8_t>(border & 15);
  if (x < 0 || x >= kWidth || y < 0 || y >= kHeight || screen_[y * kWidth + x] == wall) return;

  auto open = [&](int i) { return screen_[i] != wall && fillMarks_[i] == 0; };
  int left = x, top = y, right = x, bottom = y;
  long filled = 0;
  auto paint = [&](int row, int xl, int xr) {
    for (int i = row * kWidth + xl; i <= row * kWidth + xr; ++i) {
      fillMarks_[i] = 1;
      screen_[i] = fillColor_;
    }
    filled += xr - xl + 1;
    left = std::min(left, xl);
    right = std::max(right, xr);
    top = std::min(top, row);
    bottom = std::max(bottom, row);
  };

  // Painted spans whose next row, `row + dy`, is still to be searched from
  // `xl` to `xr`. A run found there is painted, and searched on beyond in the
  // same direction; only where it sticks out past the span does the row it
  // came from get searched again. So each pixel is looked at about twice.
  fillStack_.clear();
  auto push = [&](int row, int xl, int xr, int dy) {
    if (row + dy >= 0 && row + dy < kHeight) fillStack_.push_back({row, xl, xr, dy});
  };
  push(y, x, x, 1);
  push(y + 1, x, x, -1);
  while (!fillStack_.empty()) {
    const auto [parent, x1, x2, dy] = fillStack_.back();
    fillStack_.pop_back();
    const int row = parent + dy;
    const int rowStart = row * kWidth;
    int at = x1;
    while (at <= x2) {
      while (at <= x2 && !open(rowStart + at))
        ++at;
      if (at > x2) break;
      int start = at;
      if (start == x1) {
        while (start > 0 && open(rowStart + start - 1))
          --start;
        if (start < x1) push(row, start, x1 - 1, -dy);
      }
      while (at < kWidth && open(rowStart + at))
        ++at;
      paint(row, start, at - 1);
      push(row, start, at - 1, dy);
      if (at > x2 + 1) push(row, x2 + 1, at - 1, -dy);
    }
  }
  // Every mark lies in the rows from top to bottom.
  std::fill(fillMarks_.get() + top * kWidth, fillMarks_.get() + (bottom + 1) * kWidth, 0);
  Touched(left, top, right, bottom);
  clock_.Spend(static_cast<std::uint64_t>(filled / 16));
}

void Graphics::PutPixel(int x, int y, int color) {
  Require();
  clock_.Spend(cost::kPutPixel);
  if (x < 0 || x >= kWidth || y < 0 || y >= kHeight) return;
  screen_[y * kWidth + x] = static_cast<std::uint8_t>(color & 15);
  Touched(x, y, x, y);
}

std::uint64_t Graphics::ImageSize(int x1, int y1, int x2, int y2) {
  // In 64 bits: a header's 65536 x 65536 pixels overflow 32.
  const auto width = static_cast<std::uint64_t>(std::abs(std::int64_t{x2} - x1) + 1);
  const auto height = static_cast<std::uint64_t>(std::abs(std::int64_t{y2} - y1) + 1);
  return kImageHeader + width * height;
}

void Graphics::GetImage(int x1, int y1, int x2, int y2, std::span<std::uint8_t> image) {
  Require();
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  const int width = x2 - x1 + 1;
  const int height = y2 - y1 + 1;
  if (image.size() < ImageSize(x1, y1, x2, y2)) return;
  image[0] = static_cast<std::uint8_t>((width - 1) & 0xFF);
  image[1] = static_cast<std::uint8_t>((width - 1) >> 8);
  image[2] = static_cast<std::uint8_t>((height - 1) & 0xFF);
  image[3] = static_cast<std::uint8_t>((height - 1) >> 8);
  std::uint8_t* out = image.data() + kImageHeader;
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) {
      const bool inside = x >= 0 && x < kWidth && y >= 0 && y < kHeight;
      *out++ = inside ? screen_[y * kWidth + x] : 0;
    }
  }
  clock_.Spend(cost::kImageStart + static_cast<std::uint64_t>(width) * height / 16);
}

void Graphics::PutImage(int x, int y, std::span<const std::uint8_t> image, int mode) {
  Require();
  if (image.size() < kImageHeader) return;
  const int width = (image[0] | image[1] << 8) + 1;
  const int height = (image[2] | image[3] << 8) + 1;
  if (image.size() < ImageSize(0, 0, width - 1, height - 1)) return;
  clock_.Spend(cost::kImageStart + static_cast<std::uint64_t>(width) * height / 16);
  // An image that crosses the left, top or right edge is not drawn at all;
  // one that crosses the bottom edge is cut there.
  if (x < 0 || y < 0 || x + width > kWidth || y >= kHeight) return;
  const int rows = std::min(height, kHeight - y);
  const std::uint8_t* in = image.data() + kImageHeader;
  if (mode == XORPut) {
    // The rows whose last sixteen-byte step stays inside both the image
    // and the screen go in steps; the few after them row by row.
    const std::size_t lastStep = static_cast<std::size_t>(width - 1) / 16 * 16;
    auto hasRoom = [&](int r) {
      return kImageHeader + r * width + lastStep + 16 <= image.size() &&
             (y + r) * kWidth + x + lastStep + 16 <= screen_.size();
    };
    int inSteps = rows;
    while (inSteps > 0 && !hasRoom(inSteps - 1))
      --inSteps;
    XorRowsInSteps(&screen_[y * kWidth + x], in, width, inSteps);
    for (int r = inSteps; r < rows; ++r)
      XorRow(&screen_[(y + r) * kWidth + x], in + r * width, width);
  } else {
    for (int r = 0; r < rows; ++r)
      std::copy_n(in + r * width, width, &screen_[(y + r) * kWidth + x]);
  }
  Touched(x, y, x + width - 1, y + rows - 1);
}

void Graphics::DrawGlyph(int x, int y, const Glyph& glyph) {
  const int n = textSize_;
  if (x < 0 || y < 0 || x + 8 * n > kWidth || y + 8 * n > kHeight) {
    // Partly off the screen: pixel by pixel, each one clipped.
    for (int row = 0; row < 8; ++row) {
      for (int col = 0; col < 8; ++col) {
        if ((glyph[row] & (0x80 >> col)) == 0) continue;
        for (int dy = 0; dy < n; ++dy) {
          for (int dx = 0; dx < n; ++dx)
            Plot(x + col * n + dx, y + row * n + dy);
        }
      }
    }
    return;
  }
  std::uint8_t* const cell = &screen_[y * kWidth + x];
  if (n == 1) {
    const std::uint64_t ink = std::uint64_t{0x0101010101010101} * color_;
    for (int row = 0; row < 8; ++row) {
      const std::uint64_t mask = kGlyphRowMasks[glyph[row]];
      if (mask == 0) continue;
      std::uint64_t pixels;
      std::memcpy(&pixels, cell + row * kWidth, sizeof pixels);
      pixels = (pixels & ~mask) | (ink & mask);
      std::memcpy(cell + row * kWidth, &pixels, sizeof pixels);
    }
    return;
  }
  for (int row = 0; row < 8; ++row) {
    if (glyph[row] == 0) continue;
    for (int dy = 0; dy < n; ++dy) {
      std::uint8_t* const line = cell + (row * n + dy) * kWidth;
      for (int col = 0; col < 8; ++col) {
        if (glyph[row] & (0x80 >> col)) std::fill_n(line + col * n, n, color_);
      }
    }
  }
}

void Graphics::OutTextXY(int x, int y, std::string_view text) {
  Require();
  int cellX = x;
  for (const char ch : text) {
    if (cellX >= kWidth) break;
    DrawGlyph(cellX, y, kFont8x8[static_cast<std::uint8_t>(ch)]);
    cellX += 8 * textSize_;
  }
  Touched(x, y, cellX - 1, y + 8 * textSize_ - 1);
  clock_.Spend(cost::kTextCharacter * text.size());
}

}  // namespace zizuvu
