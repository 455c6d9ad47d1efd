#pragma once

#include <SDL.h>

#include <cstdint>

#include "host/keys/KeyChoice.h"
#include "host/keys/KeyQueue.h"

namespace zizuvu {

// The player's keys from SDL's key and text events, as the PC's keys into
// the key queue, through the player's choice of keys; held keys repeat at
// the PC's rhythm.
class WindowInput {
 public:
  WindowInput(KeyQueue& keys, const KeyChoice& choice) : keys_(keys), choice_(choice) {}

  // A key that is not one of the window's own shortcuts went down (`now`:
  // the virtual time, for the repeat).
  void KeyDown(const SDL_KeyboardEvent& event, std::uint64_t now);
  void KeyUp(const SDL_KeyboardEvent& event);
  void Text(const char* utf8, std::uint64_t now);
  // The window lost the keyboard: held keys no longer repeat.
  void Forget();

 private:
  KeyQueue& keys_;
  const KeyChoice& choice_;
  int awaitingText_ = -1;  // the physical key whose text is still to come
};

}  // namespace zizuvu
