/*
 * Turns SDL's key and text events into presses, releases and typed characters for the key queue.
 * Mapped keys are pressed at once; others wait for their text event, joined to them through
 * awaitingText_, where -1 means none.
 */
#include "host/sdl/WindowInput.h"

#include "host/sdl/KeyMap.h"

namespace zizuvu {

void WindowInput::KeyDown(const SDL_KeyboardEvent& event, std::uint64_t now) {
  if (event.repeat) return;  // we repeat keys ourselves
  if (const auto mapped = KeyFromKeyDown(event.keysym.scancode, event.keysym.mod)) {
    if (event.keysym.mod & KMOD_ALT) return;
    awaitingText_ = -1;
    // An empty result means there is nothing to press.
    if (const auto chosen = choice_.Typed(*mapped))
      keys_.Press(*chosen, event.keysym.scancode, now);
    return;
  }
  awaitingText_ = event.keysym.scancode;
}

void WindowInput::KeyUp(const SDL_KeyboardEvent& event) {
  keys_.Release(event.keysym.scancode);
  // With A then B pressed, releasing A leaves B awaiting its text.
  if (event.keysym.scancode == awaitingText_) awaitingText_ = -1;
}

void WindowInput::Text(const char* utf8, std::uint64_t now) {
  const std::uint16_t mod = SDL_GetModState();
  if ((mod & KMOD_CTRL) && !(mod & KMOD_ALT)) return;  // Ctrl+letter came as a key
  ForEachCp437(utf8, [&](std::uint8_t character) {
    const auto chosen = choice_.Typed(Key::Char(character));
    if (!chosen) return;
    if (awaitingText_ >= 0) {
      keys_.Press(*chosen, awaitingText_, now);
    } else {
      // No key is waiting, so the character is typed without a scancode to release.
      keys_.Type(*chosen);
    }
  });
}

void WindowInput::Forget() {
  keys_.Forget();
  awaitingText_ = -1;
}

}  // namespace zizuvu
