/*
 * Reads a whole key script into memory, from a file or standard input, and has ParseKeyScript
 * parse it. Errors are given the name of the source in front.
 */
#include "host/LoadKeyScript.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

namespace zizuvu {

bool LoadKeyScript(const std::string& path, KeyScript& script, std::string& error) {
  std::string text;
  std::string name = path;
  if (path == "-") {
    name = "standard input";
    std::ostringstream all;
    all << std::cin.rdbuf();
    text = all.str();
  } else {
    // Binary mode keeps the bytes as they are; the parser skips carriage returns itself.
    std::ifstream file(path, std::ios::binary);
    if (!file) {
      error = "cannot read key script '" + path + "': " + std::strerror(errno);
      return false;
    }
    text.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  }
  ScriptError bad;
  // The parser knows only line numbers, so the source is named here.
  if (!ParseKeyScript(text, script, bad)) {
    error = name + " line " + std::to_string(bad.line) + ": " + bad.message;
    return false;
  }
  return true;
}

}  // namespace zizuvu
