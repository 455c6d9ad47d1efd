/*
 * Converts between rows of EGA colour indices and PNG files, with kEgaPalette as the shared table
 * for both directions. Writing streams libpng's output into an OutputFile, so a disk failure shows
 * only when the file is closed; reading has libpng expand the picture to RGB and then looks each
 * pixel up.
 */
#include "host/output/Png.h"

#include <png.h>

#include "host/output/OutputFile.h"
#include "platform/Palette.h"

namespace zizuvu {

namespace {

void WriteToFile(png_structp png, png_bytep data, png_size_t size) {
  static_cast<OutputFile*>(png_get_io_ptr(png))
      ->Write({reinterpret_cast<const char*>(data), static_cast<std::size_t>(size)});
}

// Given to libpng because a null flush function would make it use its default, which treats the io
// pointer as a FILE*.
void FlushNothing(png_structp) {}

}  // namespace

bool WritePng(const std::string& path, int width, int height, std::span<const std::uint8_t> pixels,
              std::string* error) {
  if (pixels.size() < static_cast<std::size_t>(width) * height) return false;
  OutputFile file;
  auto fail = [&](const std::string& reason) {
    file.Discard();
    if (error) *error = reason;
    return false;
  };
  if (!file.Open(path)) return fail(file.Error());
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return fail("out of memory");
  }
  // libpng reports an error by jumping back here, so this must stand before the calls below that
  // can fail.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return fail("the PNG library failed");
  }
  png_set_write_fn(png, &file, WriteToFile, FlushNothing);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_color palette[16];
  for (int i = 0; i < 16; ++i)
    palette[i] = {kEgaPalette[i].r, kEgaPalette[i].g, kEgaPalette[i].b};
  png_set_PLTE(png, info, palette, 16);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    png_write_row(png, pixels.data() + static_cast<std::size_t>(y) * width);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  if (!file.Close()) {
    if (error) *error = file.Error();
    return false;
  }
  return true;
}

bool ReadPng(const std::string& path, IndexedImage& image) {
  png_image reader{};
  reader.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&reader, path.c_str())) return false;
  reader.format = PNG_FORMAT_RGB;
  // The size follows from `format`, which must therefore be set first: three bytes a pixel, so 2
  // by 2 pixels take 12. The row stride of 0 below means rows without padding, which lets pixel i
  // start at byte 3 * i.
  std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(reader));
  if (!png_image_finish_read(&reader, nullptr, rgb.data(), 0, nullptr)) {
    png_image_free(&reader);
    return false;
  }
  image.width = static_cast<int>(reader.width);
  image.height = static_cast<int>(reader.height);
  image.pixels.assign(static_cast<std::size_t>(image.width) * image.height, 0);
  for (std::size_t i = 0; i < image.pixels.size(); ++i) {
    const Rgb pixel{rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]};
    int index = 0;
    while (index < 16 && (kEgaPalette[index].r != pixel.r || kEgaPalette[index].g != pixel.g ||
                          kEgaPalette[index].b != pixel.b)) {
      ++index;
    }
    // The search ran past the last entry, 15, so the colour matches none.
    if (index == 16) return false;
    image.pixels[i] = static_cast<std::uint8_t>(index);
  }
  return true;
}

}  // namespace zizuvu
