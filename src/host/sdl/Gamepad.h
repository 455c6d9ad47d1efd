#pragma once

#include <SDL.h>

#include <optional>
#include <vector>

#include "platform/Keyboard.h"

namespace zizuvu {

// Game controllers through SDL's game-controller interface, as keys: the
// D-pad and the left stick are Left and Right, A is Enter, B and Start are
// Esc, any other button is Space, which answers "Press any key". A held
// direction repeats as a held key does. Controllers plugged in while playing
// are opened as they arrive.
class Gamepad {
 public:
  // Ids for the key repeat, clear of every keyboard scan code.
  static constexpr int kStickLeft = 1000, kStickRight = 1001, kButtonBase = 1100;

  struct Action {
    enum class Kind { Press, Release } kind;
    Key key;
    int id;  // what holds the key, for the repeat
  };

  Gamepad() = default;
  ~Gamepad();
  Gamepad(const Gamepad&) = delete;
  Gamepad& operator=(const Gamepad&) = delete;

  // The key pressed or released by a controller event, if any; opens and
  // closes controllers as they come and go.
  std::optional<Action> Handle(const SDL_Event& event);

 private:
  std::optional<Action> Stick(int value);
  void Open(int deviceIndex);
  void Close(SDL_JoystickID id);

  std::vector<SDL_GameController*> open_;
  int stick_ = 0;  // -1 left, 0 centre, 1 right
};

}  // namespace zizuvu
