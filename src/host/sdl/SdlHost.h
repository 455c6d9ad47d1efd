#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "host/keys/KeyScript.h"
#include "host/keys/PointerPaddle.h"
#include "host/options/WindowSettings.h"
#include "host/output/KeyRecorder.h"
#include "host/output/ScriptActions.h"
#include "host/pacing/PacedCore.h"
#include "host/sdl/AudioOut.h"
#include "host/sdl/Gamepad.h"
#include "host/sdl/HallOffer.h"
#include "host/sdl/TimedNotice.h"
#include "host/sdl/TimingLog.h"
#include "host/sdl/WindowInput.h"
#include "host/sdl/WindowScreen.h"
#include "platform/Host.h"

namespace zizuvu {

struct Game;

// The window host: the machine's screen in a window, its keyboard from the
// player's keys, its speaker through the sound device, and its virtual clock
// kept in step with the wall clock by the paced core. This is the core's
// platform: it waits on SDL's events, shows the picture, feeds the sound,
// pauses while the window is away and keeps the window's own keys.
class SdlHost : public Host, private PacedCore::Platform, private KeyQueue::Listener {
 public:
  SdlHost(const WindowConfig& config, WindowScreen& screen, AudioOut& audio, KeyRecorder& recorder,
          std::optional<KeyScript> script);
  ~SdlHost() override;

  void Start(Game& game);
  // Offers each game that ends to the hall of fame through `offer`.
  void OfferGames(HallOffer* offer) { hall_ = offer; }
  // Whether the paddle follows the mouse now (Alt+M may have changed it).
  bool MousePaddle() const { return pointer_.Enabled(); }

  void Sync(Machine& machine) override { core_.Sync(machine); }
  void Idle(Machine& machine) override { core_.Idle(machine); }
  void OnMoment(Machine& machine, Moment moment) override;
  void OnSpeaker(std::uint64_t t_us, std::uint32_t divisor) override;
  void WriteStdout(std::string_view text) override;

  // Set from a signal handler: SIGINT or SIGTERM arrived.
  static void RequestBreak();

  // Shows `text` on a line over the foot of the picture for `seconds`, in
  // place of any line shown before.
  void ShowNotice(std::string text, std::uint64_t seconds);

  // When the program ended with a message of its own (not a break), keeps
  // showing its last screen with our "Press any key to close" line until a
  // key, a button, Ctrl+Q, the window's close or a break.
  void ShowLastWords(Machine& machine);

 private:
  // The paced core's platform.
  std::uint64_t WallNow() const override;
  void Pump(Machine& machine) override;
  void Wait(Machine& machine, std::uint64_t microseconds) override;
  void WaitWhilePaused(Machine& machine) override;
  void FeedSoundAndShow(Machine& machine, std::uint64_t sound_us, std::uint64_t wall) override;
  std::optional<std::uint64_t> NextShowing(const Machine& machine) const override;
  void KeysDue() override { screen_.Hurry(); }
  void PauseChanged(bool paused) override { audio_.SetPaused(paused); }

  // What the recording hears of the keys.
  void Keys(std::uint64_t t_us, std::span<const Key> keys) override;
  void Break(std::uint64_t t_us) override;
  void Shot(Machine& machine, std::uint64_t t_us) override;

  // Takes the events already read, and the signals.
  void TakeEvents(Machine& machine);
  void TakeSignals();
  void Handle(Machine& machine, const SDL_Event& event);
  void KeyDown(Machine& machine, const SDL_KeyboardEvent& event);
  void GamepadAction(const Gamepad::Action& action);
  void ShowHelp(bool shown);
  void PresentHelp(Machine& machine);
  void WindowEvent(Machine& machine, const SDL_WindowEvent& event);
  void UpdatePause();
  void ToggleMousePaddle();
  // The pointer hidden and kept in the window while the mouse plays a game.
  void UpdatePointerCapture();
  std::string Screenshot(Machine& machine);
  // The notice of this moment onto the screen's host line.
  void UpdateNotice(std::uint64_t wall);
  // Whether the key answered the hall of fame's question (and is taken).
  bool AnswersHall(const SDL_KeyboardEvent& event);

  const WindowConfig& config_;
  WindowScreen& screen_;
  AudioOut& audio_;
  KeyRecorder& recorder_;
  ScriptActions actions_;
  HallOffer* hall_ = nullptr;
  const Game* game_ = nullptr;
  PacedCore core_;
  WindowInput input_;
  Gamepad gamepad_;
  PointerPaddle pointer_;
  bool pointerCaptured_ = false;

  TimedNotice notice_;
  TimingLog log_;
  bool firstShown_ = false;
  bool focused_ = true;
  bool minimized_ = false;
  bool helpShown_ = false;
  bool swallowText_ = false;       // the key that hid the help card types nothing
  bool lastWords_ = false;         // the program wrote its end message
  bool demo_ = false;              // a demo plays, its label in the picture's foot
  std::uint64_t lastPump_us_ = 0;  // wall time the desktop's events were last read
};

}  // namespace zizuvu
