/*
 * Sorts key presses by fixed tests on the key and its modifiers, keeping no state.
 */
#include "host/sdl/Shortcuts.h"

namespace zizuvu {

// The tests run in order and the first match wins. Either side's Ctrl or Alt counts. M, Q and C
// refuse Ctrl and Alt held together, while Alt+Enter, F12 and Ctrl+F8 ignore further modifiers. No
// match gives nullopt.
std::optional<Shortcut> ShortcutOf(const SDL_Keysym& key) {
  const bool ctrl = (key.mod & KMOD_CTRL) != 0;
  const bool alt = (key.mod & KMOD_ALT) != 0;
  if (alt && (key.sym == SDLK_RETURN || key.sym == SDLK_KP_ENTER)) return Shortcut::Fullscreen;
  if (key.sym == SDLK_F12) return Shortcut::Screenshot;
  if (alt && !ctrl && key.sym == SDLK_m) return Shortcut::MousePaddle;
  if (ctrl && key.sym == SDLK_F8) return Shortcut::Mute;
  if (ctrl && !alt && key.sym == SDLK_q) return Shortcut::Quit;
  if (alt && !ctrl && key.sym == SDLK_c) return Shortcut::Crt;
  // Caps Lock and Num Lock are not in this mask, so F1 still matches while they are on.
  if (key.sym == SDLK_F1 && !(key.mod & (KMOD_CTRL | KMOD_ALT | KMOD_SHIFT))) return Shortcut::Help;
  if (ctrl &&
      (key.sym == SDLK_PAUSE || key.sym == SDLK_CANCEL || key.scancode == SDL_SCANCODE_PAUSE)) {
    return Shortcut::Break;
  }
  return std::nullopt;
}

bool IsModifier(SDL_Keycode key) {
  switch (key) {
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
    case SDLK_LCTRL:
    case SDLK_RCTRL:
    case SDLK_LALT:
    case SDLK_RALT:
    case SDLK_LGUI:
    case SDLK_RGUI:
    case SDLK_MODE:
    case SDLK_CAPSLOCK:
    case SDLK_NUMLOCKCLEAR:
    case SDLK_SCROLLLOCK:
      return true;
    default:
      return false;
  }
}

}  // namespace zizuvu
