#ifdef ZIZUVU_HAS_WINDOW

#include <gtest/gtest.h>

#include <SDL.h>

#include <optional>
#include <ostream>
#include <vector>

#include "host/keys/KeyQueue.h"
#include "host/sdl/Gamepad.h"
#include "platform/Machine.h"
#include "support/HeadlessHost.h"

namespace zizuvu {
namespace {

constexpr Key kLeft = Key::Extended(75), kRight = Key::Extended(77);

// SDL's virtual game controllers, read through Gamepad as a window would.
class WindowGamepad : public testing::Test {
 protected:
  void SetUp() override {
    // Joystick events must arrive though no window has the focus; the hint goes in before SDL_Init
    // so that it is in force when the joystick subsystem starts.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    ASSERT_EQ(SDL_Init(SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS), 0) << SDL_GetError();
  }
  void TearDown() override {
    for (SDL_Joystick* joystick : joysticks_) {
      // The instance id is read before the close, since the pointer may not be used afterwards.
      // Detaching takes a device index, which shifts as devices come and go, so the inner loop
      // looks up the current index by id.
      const SDL_JoystickID id = SDL_JoystickInstanceID(joystick);
      SDL_JoystickClose(joystick);
      for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
      }
    }
    SDL_Quit();
  }

  // Plugs in a controller with every standard button and axis.
  SDL_Joystick* PlugIn() {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "ZIZUVU test pad";
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    // Expectations rather than assertions, because ASSERT_* can't be used in a function that
    // returns a value.
    EXPECT_GE(index, 0) << SDL_GetError();
    SDL_Joystick* joystick = SDL_JoystickOpen(index);
    EXPECT_NE(joystick, nullptr) << SDL_GetError();
    joysticks_.push_back(joystick);
    Actions();  // the controller's arrival
    return joystick;
  }

  // What the events since the last call did.
  std::vector<Gamepad::Action> Actions() {
    // Setting a virtual button or axis only stores its state; pumping updates the joysticks and
    // turns the change into events.
    SDL_PumpEvents();
    std::vector<Gamepad::Action> actions;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
      if (const auto action = gamepad_.Handle(event)) actions.push_back(*action);
    }
    return actions;
  }

  // Empty when the change gave no action and also when it gave several, so has_value() in a test
  // means exactly one.
  std::optional<Gamepad::Action> Button(SDL_Joystick* joystick, SDL_GameControllerButton button,
                                        bool down) {
    SDL_JoystickSetVirtualButton(joystick, button, down ? 1 : 0);
    const auto actions = Actions();
    if (actions.size() != 1) return std::nullopt;
    return actions[0];
  }

  Gamepad gamepad_;
  std::vector<SDL_Joystick*> joysticks_;
};

struct ButtonCase {
  const char* name;
  SDL_GameControllerButton button;
  Key key;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in failures
// instead of the struct's bytes.
void PrintTo(const ButtonCase& button, std::ostream* out) {
  *out << button.name;
}

class WindowGamepadButton : public WindowGamepad, public testing::WithParamInterface<ButtonCase> {};

TEST_P(WindowGamepadButton, PressesItsKeyAndReleasesIt) {
  SDL_Joystick* pad = PlugIn();
  const auto down = Button(pad, GetParam().button, true);
  ASSERT_TRUE(down.has_value());
  EXPECT_EQ(down->kind, Gamepad::Action::Kind::Press);
  EXPECT_EQ(down->key, GetParam().key);
  const auto up = Button(pad, GetParam().button, false);
  ASSERT_TRUE(up.has_value());
  EXPECT_EQ(up->kind, Gamepad::Action::Kind::Release);
  // The release is tied to its press by id, which is also what AHeldDirectionRepeatsAsAHeldKeyDoes
  // passes to KeyQueue::Release.
  EXPECT_EQ(up->id, down->id);
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, WindowGamepadButton,
    testing::Values(ButtonCase{"DpadLeft", SDL_CONTROLLER_BUTTON_DPAD_LEFT, kLeft},
                    ButtonCase{"DpadRight", SDL_CONTROLLER_BUTTON_DPAD_RIGHT, kRight},
                    ButtonCase{"SouthIsEnter", SDL_CONTROLLER_BUTTON_A, Key::Char(13)},
                    ButtonCase{"EastIsEsc", SDL_CONTROLLER_BUTTON_B, Key::Char(27)},
                    ButtonCase{"StartPauses", SDL_CONTROLLER_BUTTON_START, Key::Char(27)},
                    ButtonCase{"WestIsAnyKey", SDL_CONTROLLER_BUTTON_X, Key::Char(32)},
                    ButtonCase{"ShoulderIsAnyKey", SDL_CONTROLLER_BUTTON_LEFTSHOULDER,
                               Key::Char(32)}),
    [](const testing::TestParamInfo<ButtonCase>& button) { return button.param.name; });

// An axis runs from -32768 to 32767, so half way is about 16384: -12000 falls short of it, -20000
// is past it and -2000 is near the middle.
TEST_F(WindowGamepad, TheLeftStickLeansPastHalfWayAndComesBackNearTheMiddle) {
  SDL_Joystick* pad = PlugIn();
  const auto stick = [&](Sint16 value) {
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, value);
    return Actions();
  };
  EXPECT_TRUE(stick(-12'000).empty()) << "not yet half way";
  auto actions = stick(-20'000);
  ASSERT_EQ(actions.size(), 1u);
  EXPECT_EQ(actions[0].kind, Gamepad::Action::Kind::Press);
  EXPECT_EQ(actions[0].key, kLeft);
  // The same -12000 that pressed nothing on the way out must not release on the way back, so the
  // press and release thresholds have to differ.
  EXPECT_TRUE(stick(-12'000).empty()) << "resting near the edge does not chatter";
  actions = stick(-2'000);
  ASSERT_EQ(actions.size(), 1u);
  EXPECT_EQ(actions[0].kind, Gamepad::Action::Kind::Release);
  actions = stick(32'767);
  ASSERT_EQ(actions.size(), 1u);
  EXPECT_EQ(actions[0].key, kRight);
  // The stick still leans fully right here, so the empty result also shows that moving the other
  // axis doesn't release or repeat the held key.
  SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, -32'768);
  EXPECT_TRUE(Actions().empty()) << "up and down are not the game's";
}

TEST_F(WindowGamepad, AControllerPluggedInWhilePlayingWorks) {
  PlugIn();
  SDL_Joystick* second = PlugIn();
  const auto down = Button(second, SDL_CONTROLLER_BUTTON_A, true);
  ASSERT_TRUE(down.has_value());
  EXPECT_EQ(down->key, Key::Char(13));
}

TEST_F(WindowGamepad, AHeldDirectionRepeatsAsAHeldKeyDoes) {
  SDL_Joystick* pad = PlugIn();
  const auto down = Button(pad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
  ASSERT_TRUE(down.has_value());
  HeadlessHost host;
  Machine machine{host};
  KeyQueue input;
  input.Press(down->key, down->id, 0);
  input.Repeat(600'000);  // the first repeat after 500 ms, then every 33 ms
  machine.clock.AdvanceTo(600'000);
  input.Deliver(machine, 0, nullptr);
  // The press at 0 and the repeats at about 500, 533, 566 and 599 ms make five keys.
  EXPECT_EQ(machine.keyboard.Count(), 5);
  const auto up = Button(pad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false);
  ASSERT_TRUE(up.has_value());
  input.Release(up->id);
  // Were the key still held, the 1.4 seconds since the last call would add further repeats; the
  // count staying at five shows that the release ended them.
  input.Repeat(2'000'000);
  machine.clock.AdvanceTo(2'000'000);
  input.Deliver(machine, 600'000, nullptr);
  EXPECT_EQ(machine.keyboard.Count(), 5) << "no repeat after the release";
}

}  // namespace
}  // namespace zizuvu

#endif  // ZIZUVU_HAS_WINDOW
