/*
 * Turns SDL controller events into key presses and releases, each with an id that pairs a release
 * with its press. Buttons map directly, while the stick's many positions pass through a remembered
 * lean, so that only a change of lean gives an action. Arrivals and removals keep the list of open
 * controllers up to date and give no key.
 */
#include "host/sdl/Gamepad.h"

#include <algorithm>
#include <cstdlib>

namespace zizuvu {

namespace {

constexpr Key kLeft = Key::Extended(75), kRight = Key::Extended(77);
constexpr Key kEnter = Key::Char(13), kEsc = Key::Char(27), kSpace = Key::Char(32);

// The stick leans once past about half way and comes back under a third, so
// that a hand resting near the edge does not chatter.
constexpr int kLeanIn = 16'000, kLeanOut = 10'000;

// The default takes in the D-pad's up and down as well.
Key KeyOfButton(int button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return kLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return kRight;
    case SDL_CONTROLLER_BUTTON_A:
      return kEnter;
    case SDL_CONTROLLER_BUTTON_B:
    case SDL_CONTROLLER_BUTTON_START:
      return kEsc;
    default:
      return kSpace;
  }
}

}  // namespace

Gamepad::~Gamepad() {
  for (SDL_GameController* controller : open_)
    SDL_GameControllerClose(controller);
}

void Gamepad::Open(int deviceIndex) {
  if (!SDL_IsGameController(deviceIndex)) return;
  if (SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex)) {
    open_.push_back(controller);
  }
}

void Gamepad::Close(SDL_JoystickID id) {
  // A removal event carries the instance id, whereas an arrival carries a device index, so the
  // controller is found by asking each open one for its id.
  const auto gone = std::find_if(open_.begin(), open_.end(), [&](SDL_GameController* c) {
    return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) == id;
  });
  if (gone == open_.end()) return;
  SDL_GameControllerClose(*gone);
  open_.erase(gone);
}

std::optional<Gamepad::Action> Gamepad::Stick(int value) {
  // Between the two limits the last lean holds. From the centre, 12000 gives nothing and 16000
  // presses Right; falling back to 12000 keeps it held, and 9999 releases it.
  const int lean = value <= -kLeanIn            ? -1
                   : value >= kLeanIn           ? 1
                   : std::abs(value) < kLeanOut ? 0
                                                : stick_;
  if (lean == stick_) return std::nullopt;
  const int was = stick_;
  stick_ = lean;
  // The release must name the side that was held, which is why the old lean is kept in `was`.
  if (lean == 0) return Action{Action::Kind::Release, {}, was < 0 ? kStickLeft : kStickRight};
  // From one side straight to the other: the new side's press ends the old
  // repeat, since the repeat follows the last key held.
  return Action{Action::Kind::Press, lean < 0 ? kLeft : kRight,
                lean < 0 ? kStickLeft : kStickRight};
}

std::optional<Gamepad::Action> Gamepad::Handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED:
      Open(event.cdevice.which);
      return std::nullopt;
    case SDL_CONTROLLERDEVICEREMOVED:
      Close(event.cdevice.which);
      return std::nullopt;
    case SDL_CONTROLLERBUTTONDOWN:
      return Action{Action::Kind::Press, KeyOfButton(event.cbutton.button),
                    kButtonBase + event.cbutton.button};
    case SDL_CONTROLLERBUTTONUP:
      return Action{Action::Kind::Release, {}, kButtonBase + event.cbutton.button};
    case SDL_CONTROLLERAXISMOTION:
      if (event.caxis.axis != SDL_CONTROLLER_AXIS_LEFTX) return std::nullopt;
      return Stick(event.caxis.value);
    default:
      return std::nullopt;
  }
}

}  // namespace zizuvu
