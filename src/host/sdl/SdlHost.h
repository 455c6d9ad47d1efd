#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "host/output/KeyRecorder.h"
#include "host/output/ScriptActions.h"
#include "host/sdl/AudioOut.h"
#include "host/sdl/Gamepad.h"
#include "host/sdl/TimingLog.h"
#include "host/sdl/WindowInput.h"
#include "host/sdl/WindowScreen.h"
#include "host/shared/KeyScript.h"
#include "host/shared/Pacer.h"
#include "host/shared/ScriptPlayer.h"
#include "host/shared/WindowSettings.h"
#include "platform/Host.h"

namespace zizuvu {

struct Game;

// The window host: the machine's screen in a window, its keyboard from the
// player's keys, its speaker through the sound device, and its virtual clock
// kept in step with the wall clock. It paces the machine, shows its screen,
// feeds its sound and pauses while the window is away; WindowInput carries
// the keys.
class SdlHost : public Host {
 public:
  SdlHost(const WindowConfig& config, WindowScreen& screen, AudioOut& audio, KeyRecorder& recorder,
          std::optional<KeyScript> script);
  ~SdlHost() override;

  void Start(Game& game);

  void Sync(Machine& machine) override;
  void Idle(Machine& machine) override;
  void OnMoment(Machine& machine, Moment moment) override;
  void OnSpeaker(std::uint64_t t_us, std::uint32_t divisor) override;
  void WriteStdout(std::string_view text) override;

  // Set from a signal handler: SIGINT or SIGTERM arrived.
  static void RequestBreak();

  // When the program ended with a message of its own (not a break), keeps
  // showing its last screen with our "Press any key to close" line until a
  // key, a button, Ctrl+Q, the window's close or a break.
  void ShowLastWords(Machine& machine);

 private:
  static std::uint64_t WallNow();
  std::uint64_t VirtualNow() const { return pacer_.VirtualAt(WallNow()); }
  bool CursorVisible(const Machine& machine) const;

  // Reads the desktop's events and takes them.
  void Pump(Machine& machine);
  // Takes the events already read, the signals and the key repeats due.
  void TakeEvents(Machine& machine);
  void Handle(Machine& machine, const SDL_Event& event);
  void KeyDown(Machine& machine, const SDL_KeyboardEvent& event);
  void GamepadAction(const Gamepad::Action& action);
  void ShowHelp(bool shown);
  void PresentHelp(Machine& machine);
  void WindowEvent(Machine& machine, const SDL_WindowEvent& event);
  void UpdatePause();
  void HoldWhilePaused(Machine& machine);
  void Deliver(Machine& machine);
  void Service(Machine& machine);
  // How long until the sound or the screen next needs service.
  std::uint64_t ServiceDue(const Machine& machine, std::uint64_t wall) const;
  void Sleep(std::uint64_t microseconds);
  std::string Screenshot(Machine& machine);
  void EndCall(Machine& machine);

  const WindowConfig& config_;
  WindowScreen& screen_;
  AudioOut& audio_;
  ScriptActions actions_;
  std::unique_ptr<ScriptPlayer> player_;
  WindowInput input_;
  Gamepad gamepad_;

  TimingLog log_;
  Pacer pacer_;
  bool firstShown_ = false;
  bool ranAhead_ = false;  // the last frame ran without waiting for its step
  bool focused_ = true;
  bool minimized_ = false;
  bool helpShown_ = false;
  bool swallowText_ = false;       // the key that hid the help card types nothing
  bool lastWords_ = false;         // the program wrote its end message
  std::uint64_t lastCall_us_ = 0;  // virtual time of the last call from the machine
};

}  // namespace zizuvu
