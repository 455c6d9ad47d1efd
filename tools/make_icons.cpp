// Writes the program's icons, drawn by the game's own graphics from the
// title's first letter (see host/IconPicture.h), as hicolor theme folders.
//
//   make_icons DIR SIZE...   writes DIR/SIZExSIZE/apps/zizuvu.png

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "host/desktop/IconPicture.h"
#include "host/output/Png.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: make_icons DIR SIZE...\n");
    return 64;
  }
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
    const std::string file = (folder / "zizuvu.png").string();
    if (!zizuvu::WritePng(file, size, size, zizuvu::IconPicture(size))) {
      std::fprintf(stderr, "make_icons: cannot write %s\n", file.c_str());
      return 74;
    }
  }
  return 0;
}
