#pragma once

#include <cstdint>
#include <optional>

#include "platform/Keyboard.h"

namespace zizuvu {

// Physical keys by their USB HID usage: the numbers SDL's scancodes use, and
// the keys a browser's KeyboardEvent.code names.
namespace usage {
inline constexpr int kA = 4;
inline constexpr int kZ = 29;
inline constexpr int kEnter = 40;
inline constexpr int kEscape = 41;
inline constexpr int kBackspace = 42;
inline constexpr int kTab = 43;
inline constexpr int kF1 = 58;
inline constexpr int kF10 = 67;
inline constexpr int kInsert = 73;
inline constexpr int kHome = 74;
inline constexpr int kPageUp = 75;
inline constexpr int kDelete = 76;
inline constexpr int kEnd = 77;
inline constexpr int kPageDown = 78;
inline constexpr int kRight = 79;
inline constexpr int kLeft = 80;
inline constexpr int kDown = 81;
inline constexpr int kUp = 82;
inline constexpr int kKeypadEnter = 88;
inline constexpr int kKeypad1 = 89;  // to kKeypad9 = 97
inline constexpr int kKeypad0 = 98;
inline constexpr int kKeypadPeriod = 99;
}  // namespace usage

struct KeyModifiers {
  bool ctrl = false;
  bool alt = false;
  bool numLock = false;
};

// What the PC's keyboard service delivers for a key press that types no
// text: Enter 13, Esc 27, Backspace 8, Tab 9, Ctrl+letter 1..26, and 0 then
// the scan code for arrows, Home, End, PgUp, PgDn, Ins, Del and F1..F10 (and
// the keypad's without Num Lock). Keys that type text come from the text the
// host reports, through Cp437FromCodePoint.
std::optional<Key> KeyFromUsage(int usage, KeyModifiers modifiers);

// The code page 437 character of one typed character, if it has one.
std::optional<std::uint8_t> Cp437FromCodePoint(char32_t codePoint);

}  // namespace zizuvu
