#include "host/sdl/WindowInput.h"

#include <algorithm>

#include "host/sdl/KeyMap.h"
#include "platform/Machine.h"

namespace zizuvu {

WindowInput::WindowInput(KeyRecorder& recorder) : recorder_(recorder) {
  pending_.reserve(64);
  delivered_.reserve(64);
}

void WindowInput::KeyDown(const SDL_KeyboardEvent& event, std::uint64_t now) {
  if (event.repeat) return;  // we repeat keys ourselves
  if (const auto mapped = KeyFromKeyDown(event.keysym.scancode, event.keysym.mod)) {
    if (event.keysym.mod & KMOD_ALT) return;
    pending_.push_back({Pending::Kind::Key, *mapped});
    typematic_.Hold(*mapped, event.keysym.scancode, now);
    awaitingText_ = -1;
    return;
  }
  awaitingText_ = event.keysym.scancode;
}

void WindowInput::KeyUp(const SDL_KeyboardEvent& event) {
  typematic_.Release(event.keysym.scancode);
  if (event.keysym.scancode == awaitingText_) awaitingText_ = -1;
}

void WindowInput::Text(const char* utf8, std::uint64_t now) {
  const std::uint16_t mod = SDL_GetModState();
  if ((mod & KMOD_CTRL) && !(mod & KMOD_ALT)) return;  // Ctrl+letter came as a key
  ForEachCp437(utf8, [&](std::uint8_t character) {
    pending_.push_back({Pending::Kind::Key, Key::Char(character)});
    if (awaitingText_ >= 0) typematic_.Hold(Key::Char(character), awaitingText_, now);
  });
}

void WindowInput::Press(Key key, int holder, std::uint64_t now) {
  pending_.push_back({Pending::Kind::Key, key});
  typematic_.Hold(key, holder, now);
}

void WindowInput::Forget() {
  typematic_.Clear();
  awaitingText_ = -1;
}

void WindowInput::Repeat(std::uint64_t now) {
  while (const auto key = typematic_.Due(now))
    pending_.push_back({Pending::Kind::Key, *key});
}

bool WindowInput::BreakPending() const {
  return std::any_of(pending_.begin(), pending_.end(),
                     [](const Pending& pending) { return pending.kind == Pending::Kind::Break; });
}

void WindowInput::Deliver(Machine& machine, std::uint64_t previousCall_us,
                          const std::function<std::string(Machine&)>& shoot) {
  if (pending_.empty() || machine.clock.Now() <= previousCall_us) return;
  const std::uint64_t now = machine.clock.Now();
  delivered_.clear();
  for (const Pending& pending : pending_) {
    if (pending.kind == Pending::Kind::Key) {
      machine.keyboard.Press(pending.key);
      delivered_.push_back(pending.key);
      continue;
    }
    recorder_.Keys(now, delivered_.data(), static_cast<int>(delivered_.size()));
    delivered_.clear();
    if (pending.kind == Pending::Kind::Break) {
      recorder_.Break(now);
      machine.keyboard.PressBreak();
      breakDelivered_ = true;
    } else {
      recorder_.Shot(now, shoot(machine));
    }
  }
  recorder_.Keys(now, delivered_.data(), static_cast<int>(delivered_.size()));
  pending_.clear();
}

}  // namespace zizuvu
