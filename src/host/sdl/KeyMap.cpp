/*
 * Turns SDL's key presses and typed text into what the game's keyboard takes. Key presses go
 * through the shared key table, while NextCodePoint decodes the UTF-8 text that ForEachCp437 loops
 * over.
 */
#include "host/sdl/KeyMap.h"

namespace zizuvu {

// KeyFromKeyDown hands scancodes on as usages unconverted; these samples stop the build should the
// two numberings differ.
static_assert(SDL_SCANCODE_A == usage::kA && SDL_SCANCODE_RETURN == usage::kEnter &&
              SDL_SCANCODE_F1 == usage::kF1 && SDL_SCANCODE_UP == usage::kUp &&
              SDL_SCANCODE_KP_1 == usage::kKeypad1 &&
              SDL_SCANCODE_KP_PERIOD == usage::kKeypadPeriod);

std::optional<Key> KeyFromKeyDown(SDL_Scancode key, std::uint16_t modifiers) {
  return KeyFromUsage(key, {.ctrl = (modifiers & KMOD_CTRL) != 0,
                            .alt = (modifiers & KMOD_ALT) != 0,
                            .numLock = (modifiers & KMOD_NUM) != 0});
}

// `utf8` must not be empty. Each call removes at least one byte, even on failure, so the caller's
// loop ends.
bool NextCodePoint(std::string_view& utf8, char32_t& codePoint) {
  const auto lead = static_cast<unsigned char>(utf8[0]);
  const int length = lead < 0x80         ? 1
                     : (lead >> 5) == 6  ? 2
                     : (lead >> 4) == 14 ? 3
                     : (lead >> 3) == 30 ? 4
                                         : 0;
  if (length == 0 || static_cast<int>(utf8.size()) < length) {
    utf8.remove_prefix(1);
    return false;
  }
  // For C3 A9 the mask 0x1F leaves 3, and 3 * 64 + 0x29 gives 0xE9.
  codePoint = length == 1 ? lead : lead & (0x7F >> length);
  for (int i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(utf8[i]);
    if ((next & 0xC0) != 0x80) {
      // The byte that broke the sequence stays, as it may start the next character.
      utf8.remove_prefix(i);
      return false;
    }
    codePoint = (codePoint << 6) | (next & 0x3F);
  }
  utf8.remove_prefix(length);
  return true;
}

}  // namespace zizuvu
