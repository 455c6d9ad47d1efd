#pragma once

#include <string>

namespace zizuvu {

// The player's pictures directory as `xdg-user-dir PICTURES` finds it:
// XDG_PICTURES_DIR from the environment (`variableValue`), else the line
// XDG_PICTURES_DIR="..." of `userDirsFile` (user-dirs.dirs, "$HOME/" taken
// as `home`), else HOME/Pictures. Only an absolute path counts; empty when
// none is known.
std::string PicturesDirectory(const char* variableValue, const std::string& userDirsFile,
                              const char* home);

}  // namespace zizuvu
