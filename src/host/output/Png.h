#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace zizuvu {

// A picture of colour indices 0..15, row by row.
struct IndexedImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;
};

// Writes an 8-bit palette PNG in the 16 EGA colours. False on failure, with
// the reason in `error` when given; a file whose writing failed is removed.
bool WritePng(const std::string& path, int width, int height, std::span<const std::uint8_t> pixels,
              std::string* error = nullptr);

// Reads a PNG back into EGA colour indices: each pixel's colour must be one
// of the 16 (any PNG colour type). False when unreadable or off-palette.
bool ReadPng(const std::string& path, IndexedImage& image);

}  // namespace zizuvu
