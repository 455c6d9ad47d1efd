#include "host/client/SentPlayer.h"

namespace zizuvu {

std::string PercentEncoded(std::string_view text) {
  constexpr std::string_view kKept =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_.!~*'()";
  constexpr const char* kDigits = "0123456789ABCDEF";
  std::string encoded;
  for (const char ch : text) {
    if (kKept.find(ch) != std::string_view::npos) {
      encoded += ch;
      continue;
    }
    const auto byte = static_cast<unsigned char>(ch);
    encoded += '%';
    encoded += kDigits[byte >> 4];
    encoded += kDigits[byte & 15];
  }
  return encoded;
}

std::vector<std::string> PlayerHeaderLines(const SentPlayer& player) {
  std::vector<std::string> lines;
  if (!player.name.empty()) lines.push_back("Zizuvu-Player-Name: " + PercentEncoded(player.name));
  if (!player.key.empty()) lines.push_back("Zizuvu-Player-Key: " + player.key);
  return lines;
}

}  // namespace zizuvu
