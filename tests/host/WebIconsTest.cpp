#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "host/desktop/IconPicture.h"
#include "host/output/Png.h"

namespace zizuvu {
namespace {

std::string Contents(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The browser site's icons are kept in the source tree (its build has no
// native tools to draw them): they must be the program's icon as drawn now.
TEST(WebIcons, AreTheProgramsIconAsDrawnNow) {
  const std::filesystem::path drawn = std::filesystem::temp_directory_path() / "zizuvu-icon.png";
  for (const int size : {32, 192, 512}) {
    ASSERT_TRUE(WritePng(drawn.string(), size, size, IconPicture(size)));
    const std::string kept = Contents(std::filesystem::path(ZIZUVU_SOURCE_DIR) / "dist/web/icons" /
                                      (std::to_string(size) + ".png"));
    EXPECT_FALSE(kept.empty()) << size;
    EXPECT_EQ(kept, Contents(drawn))
        << "dist/web/icons/" << size << ".png differs: make_icons draws it anew";
  }
  std::filesystem::remove(drawn);
}

}  // namespace
}  // namespace zizuvu
