#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/keys/KeyChoice.h"
#include "host/keys/KeyScript.h"
#include "host/keys/KeyTable.h"
#include "host/keys/PointerPaddle.h"
#include "host/keys/ScriptPlayer.h"
#include "host/media/SpeakerSynth.h"
#include "host/options/Options.h"
#include "host/pacing/AutomationClock.h"
#include "host/pacing/PacedCore.h"
#include "host/recording/EndedGames.h"
#include "host/recording/RecordingText.h"
#include "host/web/WebScreen.h"
#include "platform/Host.h"

namespace zizuvu {

struct Game;

// The browser host: the machine's screen on the page's canvas, its keyboard
// from the page's key events, its speaker through Web Audio, and its clock in
// step with the page's clock by the paced core, as in the window. The game's
// blocking calls hand control back to the page whenever the core waits.
//
// With --headless (the page's fast=1) it runs on the automation clock
// instead: only the key script types, virtual time runs as fast as the
// machine allows, and a wait for a key that the script will never type
// gives up (exit code 124); the page still gets its turn now and then.
class WebHost : public Host,
                private PacedCore::Platform,
                private ScriptPlayer::Actions,
                private KeyQueue::Listener {
 public:
  // The player's keys go to the game through `keys`, which the page may
  // change at any time.
  WebHost(const Options& options, std::optional<KeyScript> script, int sampleRate,
          const KeyChoice& keys);
  ~WebHost() override;

  // `seed` is the run's, for the recording of the game.
  void Start(Game& game, std::uint32_t seed);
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
  // The paddle follows the pointer over the picture's `column`; a negative
  // one: the pointer was lifted.
  void PointAt(int column);
  void PressBreak();
  void SetActive(bool active);
  void ToggleMute();
  // Ends the run at the next host point (a new HIGH.DAT was loaded).
  void Stop() { stopRequested_ = true; }
  // A replay's controls: how many times as fast as real time the game runs
  // (the sound is heard at 1 only), and held still or not.
  void SetSpeed(double speed);
  void Hold(bool held);

  // The game played so far as --record writes it; empty in fast=1, where
  // only the script types.
  const std::string& Recording() const { return recording_; }
  // The games played from the title that have ended in this run.
  const std::vector<EndedGame>& Games() const { return endedGames_.Games(); }

  // The screen as --screenshot writes it, in colour indices, and the state
  // as the script's `state` writes it: now (or as the program left them), or
  // as the script's `shot NAME` and `state NAME` took them; empty when the
  // script took none by that name.
  const std::vector<std::uint8_t>& Picture(const std::string& name);
  const std::string& StateJson(const std::string& name);

 private:
  bool Fast() const { return options_.headless; }

  std::uint64_t PageNow() const;
  // The paced core's platform.
  std::uint64_t WallNow() const override;
  void Pump(Machine& machine) override;
  void Wait(Machine& machine, std::uint64_t microseconds) override;
  void WaitWhilePaused(Machine& machine) override;
  void FeedSoundAndShow(Machine& machine, std::uint64_t sound_us, std::uint64_t wall) override;
  void AfterStep(Machine& machine) override;
  void PauseChanged(bool paused) override;

  // The page's turn, at least every so often while steps run without waiting.
  void YieldNowAndThen(Machine& machine);
  void PageWait(int milliseconds, bool wakeOnKey);
  void FeedSound(std::uint64_t t_us);
  void NoteGameOver(Moment moment);
  // The game's state now as the script's `state` writes it, kept by `name`.
  void KeepState(const std::string& name, const Machine& machine);

  // The keys as they go into the keyboard buffer, for the recording.
  void Keys(std::uint64_t t_us, std::span<const Key> keys) override;
  void Break(std::uint64_t t_us) override;
  void Shot(Machine& machine, std::uint64_t t_us) override;

  void Shot(Machine& machine, const std::string& file) override;
  void State(Machine& machine, const std::string& file) override;
  void Quit(Machine& machine) override;

  const Options& options_;
  int volume_;                            // --volume, or its default
  int pace_;                              // --pace, or the full pace
  std::unique_ptr<ScriptPlayer> player_;  // fast=1; otherwise the core plays the script
  AutomationClock automation_;
  PacedCore core_;
  PointerPaddle pointer_;
  EndedGames endedGames_;
  Game* game_ = nullptr;
  std::uint64_t frames_ = 0;
  bool inGame_ = false;  // a game, not a demo, began and has not ended

  WebScreen screen_;
  bool stopRequested_ = false;
  std::uint64_t lastYield_us_ = 0;
  bool active_ = true;
  bool held_ = false;
  // WallNow is wallBase_us_ plus the page's time since speedSince_us_, times speed_.
  double speed_ = 1;
  double wallBase_us_ = 0;
  double speedSince_us_ = 0;

  SpeakerSynth synth_;
  bool muted_ = false;
  std::array<std::int16_t, 2048> samples_{};
  std::vector<std::int16_t> pendingSound_;  // rendered since the page last had its turn

  std::string recording_;
  RecordingText recordingText_;
  const KeyChoice& keys_;

  // Taken by the script, by name; "" holds the end's.
  std::map<std::string, std::vector<std::uint8_t>> pictures_;
  std::map<std::string, std::string> states_;
};

}  // namespace zizuvu
