#include "host/sdl/Shortcuts.h"

namespace zizuvu {

std::optional<Shortcut> ShortcutOf(const SDL_Keysym& key) {
  const bool ctrl = (key.mod & KMOD_CTRL) != 0;
  const bool alt = (key.mod & KMOD_ALT) != 0;
  if (alt && (key.sym == SDLK_RETURN || key.sym == SDLK_KP_ENTER)) return Shortcut::Fullscreen;
  if (key.sym == SDLK_F12) return Shortcut::Screenshot;
  if (ctrl && key.sym == SDLK_F8) return Shortcut::Mute;
  if (ctrl &&
      (key.sym == SDLK_PAUSE || key.sym == SDLK_CANCEL || key.scancode == SDL_SCANCODE_PAUSE)) {
    return Shortcut::Break;
  }
  return std::nullopt;
}

}  // namespace zizuvu
