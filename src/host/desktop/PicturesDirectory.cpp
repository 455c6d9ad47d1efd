/*
 * Tries its sources in turn and stops at the first absolute path, opening the user-dirs file only
 * when the variable gives none. A relative home counts as no home at all, both for a $HOME in that
 * file and for the last fallback.
 */
#include "host/desktop/PicturesDirectory.h"

#include <fstream>
#include <string_view>

namespace zizuvu {

namespace {

bool IsAbsolute(std::string_view path) {
  return !path.empty() && path[0] == '/';
}

// The value of XDG_PICTURES_DIR="..." in a user-dirs.dirs file, with a
// leading $HOME replaced; empty when the file has no such line.
std::string FromUserDirs(const std::string& file, const std::string& home) {
  constexpr std::string_view kKey = "XDG_PICTURES_DIR=\"";
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.starts_with(kKey) || !line.ends_with('"')) continue;
    std::string value = line.substr(kKey.size(), line.size() - kKey.size() - 1);
    if (value.starts_with("$HOME")) {
      if (home.empty()) return {};
      // Drops the five characters of $HOME and keeps the slash after them: "$HOME/Art" with home
      // /home/p gives "/home/p/Art".
      value = home + value.substr(5);
    }
    return value;
  }
  return {};
}

}  // namespace

std::string PicturesDirectory(const char* variableValue, const std::string& userDirsFile,
                              const char* home) {
  if (variableValue && IsAbsolute(variableValue)) return variableValue;
  const std::string homeDirectory = home && IsAbsolute(home) ? home : "";
  const std::string listed = FromUserDirs(userDirsFile, homeDirectory);
  if (IsAbsolute(listed)) return listed;
  return homeDirectory.empty() ? std::string() : homeDirectory + "/Pictures";
}

}  // namespace zizuvu
