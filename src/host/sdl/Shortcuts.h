#pragma once

#include <SDL.h>

#include <optional>

namespace zizuvu {

// The window's own keys, which never reach the game: Alt+Enter for full
// screen, F12 for a screenshot, Ctrl+F8 to mute, Ctrl+Break (or Ctrl+Pause)
// for the PC's break key.
enum class Shortcut { Fullscreen, Screenshot, Mute, Break };

std::optional<Shortcut> ShortcutOf(const SDL_Keysym& key);

}  // namespace zizuvu
