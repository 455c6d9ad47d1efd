#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/Keyboard.h"

namespace zizuvu {

// What the PC's keyboard service delivers for a key press that types no
// text: Enter 13, Esc 27, Backspace 8, Tab 9, Ctrl+letter 1..26, and 0 then
// the scan code for arrows, Home, End, PgUp, PgDn, Ins, Del and F1..F10.
// Keys that type text (letters with Shift and Caps Lock, digits, signs) come
// from the text SDL reports, through Cp437FromUtf8.
std::optional<Key> KeyFromKeyDown(SDL_Keycode key, std::uint16_t modifiers);

// The code page 437 character of one typed character, if it has one.
std::optional<std::uint8_t> Cp437FromCodePoint(char32_t codePoint);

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
