#include "base/Quoted.h"

#include "base/Hex.h"

namespace zizuvu {

std::string Quoted(std::string_view word) {
  constexpr std::size_t kMostShown = 40;
  std::string shown = "'";
  for (std::size_t i = 0; i < word.size() && i < kMostShown; ++i) {
    const auto ch = static_cast<unsigned char>(word[i]);
    if (ch >= 32 && ch < 127) {
      shown += static_cast<char>(ch);
    } else {
      shown += "\\x";
      shown += UpperHexDigit(ch >> 4);
      shown += UpperHexDigit(ch);
    }
  }
  shown += word.size() > kMostShown ? "'..." : "'";
  return shown;
}

}  // namespace zizuvu
