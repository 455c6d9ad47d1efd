#include "host/options/PlayerName.h"

namespace zizuvu {

namespace {

// The code point at the front of `text`, taken off it; none when the bytes
// there are no UTF-8 (overlong forms and surrogates included).
std::optional<char32_t> TakeCodePoint(std::string_view& text) {
  const auto lead = static_cast<unsigned char>(text[0]);
  int length = 0;
  char32_t least = 0;  // the smallest code point of that length
  if (lead < 0x80) {
    length = 1;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2, least = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, least = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, least = 0x10000;
  } else {
    return std::nullopt;
  }
  if (text.size() < static_cast<std::size_t>(length)) return std::nullopt;
  char32_t codePoint = length == 1 ? lead : lead & (0x7F >> length);
  for (int i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[static_cast<std::size_t>(i)]);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    codePoint = (codePoint << 6) | (next & 0x3F);
  }
  if (codePoint < least || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
    return std::nullopt;
  text.remove_prefix(static_cast<std::size_t>(length));
  return codePoint;
}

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
    const auto codePoint = TakeCodePoint(rest);
    if (!codePoint || IsControlOrSeparator(*codePoint) || codePoints == kMostPlayerNameCodePoints) {
      return std::nullopt;
    }
  }
  return std::string(text);
}

bool IsPlayerKey(std::string_view text) {
  return text.size() == 64 && text.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

}  // namespace zizuvu
