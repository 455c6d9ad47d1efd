#pragma once

#include <string>
#include <string_view>

namespace zizuvu {

// A name as the game stores it, in code page 437, spelt in UTF-8 as the
// screen shows it: the control codes as their glyphs (Esc as "←").
std::string NameInUtf8(std::string_view codePage437);

}  // namespace zizuvu
