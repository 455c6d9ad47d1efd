#pragma once

#include <SDL.h>

#include <optional>

namespace zizuvu {

// The window's own keys, which never reach the game: Alt+Enter for full
// screen, F12 for a screenshot, Ctrl+F8 to mute, Ctrl+Break (or Ctrl+Pause)
// for the PC's break key, Ctrl+Q to quit, F1 for the help card, Alt+C for
// the CRT look, Alt+M for the paddle that follows the mouse.
enum class Shortcut { Fullscreen, Screenshot, Mute, Break, Quit, Help, Crt, MousePaddle };

std::optional<Shortcut> ShortcutOf(const SDL_Keysym& key);

// Shift, Ctrl, Alt, the logo keys and the locks: keys that are held with
// others rather than pressed for themselves.
bool IsModifier(SDL_Keycode key);

}  // namespace zizuvu
