#include "host/options/PlayerName.h"

#include "base/Utf8.h"

namespace zizuvu {

namespace {

bool IsControlOrSeparator(char32_t codePoint) {
  return codePoint < 0x20 || (codePoint >= 0x7F && codePoint <= 0x9F) || codePoint == 0x2028 ||
         codePoint == 0x2029;
}

}  // namespace

std::optional<std::string> ParsePlayerName(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return std::nullopt;
  text = text.substr(first, text.find_last_not_of(' ') - first + 1);
  std::size_t codePoints = 0;
  for (std::string_view rest = text; !rest.empty(); ++codePoints) {
    char32_t codePoint = 0;
    const std::size_t length = Utf8SequenceAt(rest, codePoint);
    if (length == 0 || IsControlOrSeparator(codePoint) || codePoints == kMostPlayerNameCodePoints)
      return std::nullopt;
    rest.remove_prefix(length);
  }
  return std::string(text);
}

bool IsPlayerKey(std::string_view text) {
  return text.size() == 64 && text.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

}  // namespace zizuvu
