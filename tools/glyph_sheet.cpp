// Renders the game's 8x8 font to a PNG so the glyphs can be checked by eye.
//
//   glyph_sheet OUT.png        all 256 glyphs in a 16 x 16 grid, each scaled 4x
//   glyph_sheet --big OUT.png  the texts the game draws large, at 5x and 7x

#include <png.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Font8x8.h"

namespace {

constexpr std::uint8_t kGrid = 0x80;
constexpr std::uint8_t kInk = 0xFF;

// A greyscale image, one byte per pixel.
struct Image {
  int width;
  int height;
  std::vector<std::uint8_t> pixels;

  // Widens before multiplying so that the product is not computed in int. Pixels start at 0, which
  // is black.
  Image(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h, 0) {}

  // Does not clip: the rectangle must lie wholly inside the image, as the callers' size arithmetic
  // ensures.
  void Fill(int x, int y, int w, int h, std::uint8_t value) {
    for (int row = y; row < y + h; ++row) {
      for (int col = x; col < x + w; ++col) {
        pixels[static_cast<std::size_t>(row) * width + col] = value;
      }
    }
  }
};

// Each glyph byte is one row with its highest bit leftmost, so 0x81 inks columns 0 and 7. Clear
// bits paint nothing, which leaves the grid or band underneath visible.
void DrawGlyph(Image& image, int x, int y, unsigned char code, int scale) {
  const zizuvu::Glyph& glyph = zizuvu::kFont8x8[code];
  for (int row = 0; row < 8; ++row) {
    for (int col = 0; col < 8; ++col) {
      if (glyph[row] & (0x80 >> col)) {
        image.Fill(x + col * scale, y + row * scale, scale, scale, kInk);
      }
    }
  }
}

Image MakeSheet() {
  constexpr int kScale = 4;
  constexpr int kLine = 2;
  constexpr int kPitch = 8 * kScale + kLine;
  // A pitch is 8 * 4 + 2 = 34 pixels, a cell and the line before it. The extra kLine closes the
  // right and bottom edges: 16 * 34 + 2 = 546.
  constexpr int kSize = 16 * kPitch + kLine;
  Image image(kSize, kSize);
  // Seventeen lines bound sixteen cells; the last starts at 544 and fills the final two pixels.
  for (int i = 0; i <= 16; ++i) {
    image.Fill(i * kPitch, 0, kLine, kSize, kGrid);
    image.Fill(0, i * kPitch, kSize, kLine, kGrid);
  }
  for (int code = 0; code < 256; ++code) {
    // The low hex digit picks the column and the high one the row: 0xC9 is column 9, row 12, drawn
    // at (308, 410).
    DrawGlyph(image, kLine + (code % 16) * kPitch, kLine + (code / 16) * kPitch,
              static_cast<unsigned char>(code), kScale);
  }
  return image;
}

// Goes over the lines twice, first to measure and then to draw, because the image needs its size
// up front. Both passes must advance by the same step per line, or drawing would run past the
// bottom.
Image MakeBigSheet() {
  const std::vector<std::string> lines = {
      "Z I Z U V U",
      "Tarbo IV",
      "ZANTOR",
      "Qe",
      "  + - +",
      "PAUSE",
      std::string("\xC9") + std::string(8, '\xCD') + "\xBB",
      std::string(8, '\xDD'),
  };
  constexpr int kScales[] = {5, 7};
  constexpr int kMargin = 8;
  int width = 0;
  int height = kMargin;
  for (int scale : kScales) {
    for (const std::string& line : lines) {
      width = std::max(width, static_cast<int>(line.size()) * 8 * scale);
      height += 8 * scale + kMargin;
    }
  }
  // The longest line has 11 characters, so the width is 11 * 8 * 7 + 16 = 632. The height already
  // holds its top margin and one below each line.
  Image image(width + 2 * kMargin, height);
  int y = kMargin;
  for (int scale : kScales) {
    for (const std::string& line : lines) {
      // A grey band behind each line shows where its cells are.
      image.Fill(kMargin, y, static_cast<int>(line.size()) * 8 * scale, 8 * scale, 0x30);
      for (std::size_t i = 0; i < line.size(); ++i) {
        DrawGlyph(image, kMargin + static_cast<int>(i) * 8 * scale, y,
                  static_cast<unsigned char>(line[i]), scale);
      }
      y += 8 * scale + kMargin;
    }
  }
  return image;
}

bool WritePng(const Image& image, const char* path) {
  std::FILE* file = std::fopen(path, "wb");
  if (file == nullptr) {
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  bool ok = info != nullptr;
  // With no error handler given above, libpng reports a failure by jumping back here, where setjmp
  // then returns nonzero. Either way control reaches the cleanup below.
  if (ok && setjmp(png_jmpbuf(png)) != 0) {
    ok = false;
  } else if (ok) {
    png_init_io(png, file);
    png_set_IHDR(png, info, image.width, image.height, 8, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int row = 0; row < image.height; ++row) {
      png_write_row(png, &image.pixels[static_cast<std::size_t>(row) * image.width]);
    }
    png_write_end(png, nullptr);
  }
  // Also copes with a null png or info, so a failed creation needs no path of its own.
  png_destroy_write_struct(&png, &info);
  // Closing comes first in the condition so that it happens even after a failure. Its result
  // counts because buffered data may be written only now, for example to a full disk.
  return std::fclose(file) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
  const bool big = argc == 3 && std::string_view(argv[1]) == "--big";
  if (argc != 2 && !big) {
    std::fprintf(stderr, "usage: %s [--big] OUT.png\n", argv[0]);
    return 2;
  }
  // The output path is the last argument in both forms.
  const char* path = argv[argc - 1];
  if (!WritePng(big ? MakeBigSheet() : MakeSheet(), path)) {
    std::fprintf(stderr, "%s: cannot write %s\n", argv[0], path);
    return 1;
  }
  return 0;
}
