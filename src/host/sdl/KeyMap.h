#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>
#include <string_view>

#include "host/keys/KeyTable.h"
#include "platform/Keyboard.h"

namespace zizuvu {

// What the PC's keyboard service delivers for the physical key pressed, from
// the key table the hosts share (SDL's scancodes are the keys' USB usages).
// Keys that type text (letters with Shift and Caps Lock, digits, signs) come
// from the text SDL reports, through ForEachCp437.
std::optional<Key> KeyFromKeyDown(SDL_Scancode key, std::uint16_t modifiers);

// Splits typed text into code points and passes each one that code page 437
// holds to `take`.
template <typename Take>
void ForEachCp437(std::string_view utf8, Take take);

// One code point from the front of `utf8`; false when it is malformed.
bool NextCodePoint(std::string_view& utf8, char32_t& codePoint);

template <typename Take>
void ForEachCp437(std::string_view utf8, Take take) {
  char32_t codePoint = 0;
  while (!utf8.empty()) {
    if (!NextCodePoint(utf8, codePoint)) continue;
    if (const auto character = Cp437FromCodePoint(codePoint)) take(*character);
  }
}

}  // namespace zizuvu
