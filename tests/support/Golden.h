#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "host/output/Png.h"
#include "platform/Graphics.h"

// Files compared with their golden copies in tests/golden/. When one differs,
// or when ZIZUVU_UPDATE_GOLDEN names a directory, what the code made is
// written out (to that directory, else to golden-actual/ in the build
// directory) to be looked at, and copied over the golden one if right.

namespace zizuvu::test {

inline std::filesystem::path GoldenPath(const std::string& name) {
  return std::filesystem::path(ZIZUVU_SOURCE_DIR) / "tests" / "golden" / name;
}

inline bool UpdatingGolden() {
  return std::getenv("ZIZUVU_UPDATE_GOLDEN") != nullptr;
}

inline std::filesystem::path GoldenOutputDirectory() {
  if (const char* dir = std::getenv("ZIZUVU_UPDATE_GOLDEN"); dir != nullptr && *dir != '\0')
    return dir;
  return std::filesystem::path(ZIZUVU_BINARY).parent_path() / "golden-actual";
}

// Writes `bytes` as `name` in the output directory and gives its path.
inline std::filesystem::path WriteGoldenOutput(const std::string& name, const std::string& bytes) {
  const auto path = GoldenOutputDirectory() / name;
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

// The top-left width x height pixels of the screen.
inline IndexedImage Capture(const Graphics& graph, int width = Graphics::kWidth,
                            int height = Graphics::kHeight) {
  IndexedImage image{width, height, {}};
  for (int y = 0; y < height; ++y) {
    const auto row = graph.Pixels().subspan(static_cast<std::size_t>(y * Graphics::kWidth), width);
    image.pixels.insert(image.pixels.end(), row.begin(), row.end());
  }
  return image;
}

// The picture, pixel for pixel, against tests/golden/`name`.
inline void ExpectGoldenPicture(const std::string& name, const IndexedImage& actual) {
  const auto golden = GoldenPath(name);
  IndexedImage expected;
  const bool readable = ReadPng(golden.string(), expected);
  const bool same = readable && expected.width == actual.width &&
                    expected.height == actual.height && expected.pixels == actual.pixels;
  if (!same || UpdatingGolden()) {
    std::filesystem::create_directories(GoldenOutputDirectory());
    EXPECT_TRUE(WritePng((GoldenOutputDirectory() / name).string(), actual.width, actual.height,
                         actual.pixels));
  }
  ASSERT_TRUE(readable) << golden << " is missing; the drawn picture is in "
                        << GoldenOutputDirectory();
  ASSERT_EQ(expected.width, actual.width) << name;
  ASSERT_EQ(expected.height, actual.height) << name;
  int differing = 0;
  std::size_t first = 0;
  for (std::size_t i = 0; i < actual.pixels.size(); ++i) {
    if (expected.pixels[i] == actual.pixels[i]) continue;
    if (differing++ == 0) first = i;
  }
  EXPECT_EQ(differing, 0) << name << ": first at " << first % actual.width << ","
                          << first / actual.width << "; the drawn picture is in "
                          << GoldenOutputDirectory();
}

}  // namespace zizuvu::test
