#pragma once

#include <string>
#include <string_view>

namespace zizuvu {

// A word from a file as a message shows it: in single quotes, cut short
// after a few dozen characters, bytes outside printable ASCII as \xHH, so
// that no file can fill a terminal or send it control codes.
std::string Quoted(std::string_view word);

}  // namespace zizuvu
