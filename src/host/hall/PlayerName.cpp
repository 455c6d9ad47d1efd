#include "host/hall/PlayerName.h"

#include <cstdint>

#include "host/service/QueryString.h"

namespace zizuvu {

namespace {

// A header longer than this holds no name of 32 characters, even one
// percent-encoded in four bytes each with spaces around it.
constexpr std::size_t kMostHeaderBytes = 1024;

// The code point that starts `text` at `at`, moving `at` past it; none for
// bytes that are not the shortest UTF-8 of a code point.
std::optional<char32_t> NextCodePoint(std::string_view text, std::size_t& at) {
  const auto lead = static_cast<unsigned char>(text[at++]);
  if (lead < 0x80) return lead;
  int more = 0;
  char32_t point = 0;
  char32_t least = 0;
  if (lead >= 0xc2 && lead <= 0xdf) {
    more = 1, point = lead & 0x1f, least = 0x80;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    more = 2, point = lead & 0x0f, least = 0x800;
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    more = 3, point = lead & 0x07, least = 0x10000;
  } else {
    return std::nullopt;
  }
  for (int i = 0; i < more; ++i) {
    if (at >= text.size()) return std::nullopt;
    const auto next = static_cast<unsigned char>(text[at++]);
    if ((next & 0xc0) != 0x80) return std::nullopt;
    point = (point << 6) | (next & 0x3f);
  }
  if (point < least || point > 0x10ffff || (point >= 0xd800 && point <= 0xdfff))
    return std::nullopt;
  return point;
}

bool Allowed(char32_t point) {
  const bool control = point < 0x20 || (point >= 0x7f && point <= 0x9f);
  return !control && point != 0x2028 && point != 0x2029;
}

}  // namespace

std::optional<std::string> PlayerName(std::string_view text) {
  while (!text.empty() && text.front() == ' ')
    text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ')
    text.remove_suffix(1);
  std::size_t characters = 0;
  for (std::size_t at = 0; at < text.size();) {
    const std::optional<char32_t> point = NextCodePoint(text, at);
    if (!point || !Allowed(*point) || ++characters > kMostPlayerNameCharacters) return std::nullopt;
  }
  if (characters == 0) return std::nullopt;
  return std::string(text);
}

std::optional<std::string> HeaderPlayerName(std::string_view header) {
  if (header.size() > kMostHeaderBytes) return std::nullopt;
  return PlayerName(PercentDecode(header, false));
}

bool IsPlayerKey(std::string_view text) {
  if (text.size() != 64) return false;
  for (const char ch : text)
    if (!((ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f'))) return false;
  return true;
}

}  // namespace zizuvu
