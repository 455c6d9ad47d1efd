#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/shared/KeyScript.h"
#include "host/shared/KeyTable.h"
#include "host/shared/Options.h"
#include "host/shared/Pacer.h"
#include "host/shared/ScriptPlayer.h"
#include "host/shared/SpeakerSynth.h"
#include "host/shared/Typematic.h"
#include "host/web/WebScreen.h"
#include "platform/Host.h"

namespace zizuvu {

struct Game;

// The browser host: the machine's screen on the page's canvas, its keyboard
// from the page's key events, its speaker through Web Audio, and its clock in
// step with the page's clock as the window's Pacer keeps it. The game's
// blocking calls hand control back to the page at Sync and Idle.
//
// With --headless (the page's fast=1) it keeps the automation host's
// contract instead: only the key script types, virtual time runs as fast as
// the machine allows, and a wait for a key that the script will never type
// gives up (exit code 124); the page still gets its turn now and then.
class WebHost : public Host, private ScriptPlayer::Actions {
 public:
  static constexpr int kGaveUp = 124;

  WebHost(const Options& options, std::optional<KeyScript> script, int sampleRate);
  ~WebHost() override;

  void Start(Game& game);
  // The picture and state as the program left them, for the page to ask for.
  void Finish(Game& game);

  void Sync(Machine& machine) override;
  void Idle(Machine& machine) override;
  void OnMoment(Machine& machine, Moment moment) override;
  void OnSpeaker(std::uint64_t t_us, std::uint32_t divisor) override;
  void WriteStdout(std::string_view text) override;

  // From the page, at any time, also while the game waits in the page.
  // KeyDown: `text` is the character the key types (0: none); true when the
  // key means something to the game, so that the page leaves it alone.
  bool KeyDown(int usage, char32_t text, KeyModifiers modifiers);
  void KeyUp(int usage);
  void PressBreak();
  void SetActive(bool active);
  void ToggleMute();
  // Ends the run at the next host point (a new HIGH.DAT was loaded).
  void Stop() { stopRequested_ = true; }

  // The screen as --screenshot writes it, in colour indices, and the state
  // as the script's `state` writes it: now (or as the program left them), or
  // as the script's `shot NAME` and `state NAME` took them; empty when the
  // script took none by that name.
  const std::vector<std::uint8_t>& Picture(const std::string& name);
  const std::string& StateJson(const std::string& name);

 private:
  struct Pending {
    bool isBreak;
    Key key;
  };

  static std::uint64_t WallNow();
  std::uint64_t VirtualNow() const { return pacer_.VirtualAt(WallNow()); }
  bool CursorVisible(const Machine& machine) const;
  bool Fast() const { return options_.headless; }

  void Pump(Machine& machine);
  void Deliver(Machine& machine);
  void Service(Machine& machine);
  void HoldWhilePaused(Machine& machine);
  void YieldNowAndThen(Machine& machine);
  void FeedSound(std::uint64_t t_us);

  void Shot(Machine& machine, const std::string& file) override;
  void State(Machine& machine, const std::string& file) override;
  void Quit(Machine& machine) override;
  [[noreturn]] void GiveUp(Machine& machine);

  const Options& options_;
  double maxSeconds_;  // --max-seconds, or its default
  std::uint64_t limit_us_;
  int volume_;  // --volume, or its default
  std::unique_ptr<ScriptPlayer> player_;
  Game* game_ = nullptr;
  std::uint64_t frames_ = 0;

  WebScreen screen_;
  Pacer pacer_;
  Typematic typematic_;
  std::vector<Pending> pending_;
  bool active_ = true;
  bool breakRequested_ = false;
  bool stopRequested_ = false;
  std::uint64_t lastYield_us_ = 0;

  SpeakerSynth synth_;
  bool muted_ = false;
  std::array<std::int16_t, 2048> samples_{};

  // Taken by the script, by name; "" holds the end's.
  std::map<std::string, std::vector<std::uint8_t>> pictures_;
  std::map<std::string, std::string> states_;
};

}  // namespace zizuvu
