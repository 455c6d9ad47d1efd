#include "host/keys/KeyNames.h"

#include <array>

#include "base/ParseNumber.h"

namespace zizuvu {

namespace {

constexpr std::array<NamedKey, 25> kNamedKeys = {{
    {"Enter", Key::Char(13)},     {"Esc", Key::Char(27)},     {"Backspace", Key::Char(8)},
    {"Tab", Key::Char(9)},        {"Space", Key::Char(32)},   {"Left", Key::Extended(75)},
    {"Right", Key::Extended(77)}, {"Up", Key::Extended(72)},  {"Down", Key::Extended(80)},
    {"Home", Key::Extended(71)},  {"End", Key::Extended(79)}, {"PgUp", Key::Extended(73)},
    {"PgDn", Key::Extended(81)},  {"Ins", Key::Extended(82)}, {"Del", Key::Extended(83)},
    {"F1", Key::Extended(59)},    {"F2", Key::Extended(60)},  {"F3", Key::Extended(61)},
    {"F4", Key::Extended(62)},    {"F5", Key::Extended(63)},  {"F6", Key::Extended(64)},
    {"F7", Key::Extended(65)},    {"F8", Key::Extended(66)},  {"F9", Key::Extended(67)},
    {"F10", Key::Extended(68)},
}};

constexpr std::string_view kCtrl = "Ctrl+";

char Lower(char ch) {
  return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch;
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (Lower(a[i]) != Lower(b[i])) return false;
  }
  return true;
}

bool IsLetterOrDigit(std::uint8_t c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

}  // namespace

std::span<const NamedKey> NamedKeys() {
  return kNamedKeys;
}

bool ParseKeyName(std::string_view name, Key& key) {
  if (name.size() == 1) {
    const auto ch = static_cast<std::uint8_t>(name[0]);
    if (ch <= 32 || ch >= 127) return false;
    key = Key::Char(ch);
    return true;
  }
  for (const NamedKey& named : kNamedKeys) {
    if (EqualIgnoringCase(name, named.name)) {
      key = named.key;
      return true;
    }
  }
  if (name.size() == kCtrl.size() + 1 && EqualIgnoringCase(name.substr(0, kCtrl.size()), kCtrl)) {
    const char letter = Lower(name.back());
    if (letter < 'a' || letter > 'z') return false;
    key = Key::Char(static_cast<std::uint8_t>(letter - 'a' + 1));
    return true;
  }
  if (name.size() >= 3 && name.front() == '<' && name.back() == '>') {
    const auto code = ParseWholeNumber(name.substr(1, name.size() - 2), 1, 255);
    if (!code) return false;
    key = Key::Char(static_cast<std::uint8_t>(*code));
    return true;
  }
  return false;
}

std::string KeyName(Key key) {
  for (const NamedKey& named : kNamedKeys) {
    if (named.key == key) return std::string(named.name);
  }
  if (key.character == 0) return {};
  if (IsLetterOrDigit(key.character)) return std::string(1, static_cast<char>(key.character));
  if (key.character <= 26) {
    return std::string(kCtrl) + static_cast<char>('A' + key.character - 1);
  }
  return "<" + std::to_string(key.character) + ">";
}

}  // namespace zizuvu
