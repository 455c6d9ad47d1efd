#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "host/keys/KeyQueue.h"
#include "host/keys/KeyScript.h"
#include "host/keys/ScriptPlayer.h"
#include "host/pacing/Pacer.h"
#include "platform/Moment.h"

namespace zizuvu {

class Machine;

// What the window and the page share as hosts of a game played by a person:
// the virtual clock kept in step with the wall clock, keys taken at once and
// delivered at one virtual time, a key script played alongside, the cursor's
// blink, and the pause while the player is away. The platform (SDL's window
// or the browser's page) does the waiting, the events, the picture and the
// sound.
class PacedCore {
 public:
  class Platform {
   public:
    virtual ~Platform() = default;
    virtual std::uint64_t WallNow() const = 0;
    // Takes the events that came, without waiting.
    virtual void Pump(Machine& machine) = 0;
    // Waits at most `microseconds` for an event (a key ends the wait at
    // once), then takes the events that came.
    virtual void Wait(Machine& machine, std::uint64_t microseconds) = 0;
    // One turn of a pause: waits a while for an event, takes it, and keeps
    // the picture on the screen.
    virtual void WaitWhilePaused(Machine& machine) = 0;
    // Feeds the sound up to virtual time `sound_us` and shows the picture
    // when it is due.
    virtual void FeedSoundAndShow(Machine& machine, std::uint64_t sound_us, std::uint64_t wall) = 0;
    // When the screen can next show a picture that waits for it.
    virtual std::optional<std::uint64_t> NextShowing(const Machine&) const { return std::nullopt; }
    // Keys are about to go to the machine in a frame that runs early.
    virtual void KeysDue() {}
    // A step has run: the platform's chance to get a turn when steps run
    // one after another without waiting.
    virtual void AfterStep(Machine&) {}
    virtual void PauseChanged(bool /*paused*/) {}
  };

  static constexpr std::uint64_t kCursorHalfPeriodMicroseconds = 266'667;  // 16 EGA frames
  // The sound queues hold a few tens of milliseconds: top them up this often.
  static constexpr std::uint64_t kFeedMicroseconds = 10'000;

  // Game time runs at `pace` percent of real time.
  explicit PacedCore(Platform& platform, int pace = kFullPace)
      : platform_(platform), pacer_(pace) {}

  // The script's actions reach outside the machine; the host provides them.
  void PlayScript(KeyScript script, ScriptPlayer::Actions& actions);
  void Start(Machine& machine);

  // The host's calls from the machine.
  void Sync(Machine& machine);
  void Idle(Machine& machine);
  void OnMoment(Machine& machine, Moment moment);

  KeyQueue& Keys() { return keys_; }
  // Hands the keys that wait to the machine (see KeyQueue::Deliver).
  void Deliver(Machine& machine);
  void SetListener(KeyQueue::Listener* listener) { listener_ = listener; }

  // Stops or restarts both clocks: the player is away, or reads a card.
  void SetPaused(bool paused);
  bool Paused() const { return pacer_.Paused(); }

  std::uint64_t VirtualNow() const { return pacer_.VirtualAt(platform_.WallNow()); }
  bool CursorVisible(const Machine& machine) const;

 private:
  void Pump(Machine& machine);
  void Wait(Machine& machine, std::uint64_t microseconds);
  void HoldWhilePaused(Machine& machine);
  // The platform's FeedSoundAndShow, the sound fed up to where both the game
  // and the wall clock have come.
  void FeedSoundAndShow(Machine& machine);
  // How long until the sound next needs feeding, or the screen (for a
  // picture or the cursor's blink) showing.
  std::uint64_t UntilFeedOrShowDue(const Machine& machine, std::uint64_t wall) const;
  void EndCall(Machine& machine);

  Platform& platform_;
  Pacer pacer_;
  KeyQueue keys_;
  KeyQueue::Listener* listener_ = nullptr;
  std::unique_ptr<ScriptPlayer> player_;
  bool started_ = false;
  bool pauseWanted_ = false;
  bool ranAhead_ = false;          // the last frame ran without waiting for its step
  std::uint64_t lastCall_us_ = 0;  // virtual time of the last call from the machine
};

}  // namespace zizuvu
