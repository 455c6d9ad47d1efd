#include "host/pacing/PacedCore.h"

#include <algorithm>

#include "platform/Machine.h"

namespace zizuvu {

void PacedCore::PlayScript(KeyScript script, ScriptPlayer::Actions& actions) {
  player_ = std::make_unique<ScriptPlayer>(std::move(script), actions);
}

void PacedCore::Start(Machine& machine) {
  pacer_.Start(platform_.WallNow(), machine.clock.Now());
  started_ = true;
  if (pauseWanted_) pacer_.Pause(platform_.WallNow());
  if (player_) player_->OnTime(machine);
}

bool PacedCore::CursorVisible(const Machine& machine) const {
  return machine.video == VideoMode::Text &&
         (VirtualNow() / kCursorHalfPeriodMicroseconds) % 2 == 0;
}

void PacedCore::SetPaused(bool paused) {
  pauseWanted_ = paused;
  if (!started_ || paused == pacer_.Paused()) return;
  if (paused) {
    pacer_.Pause(platform_.WallNow());
  } else {
    pacer_.Resume(platform_.WallNow());
  }
  platform_.PauseChanged(paused);
}

void PacedCore::Sync(Machine& machine) {
  Pump(machine);
  for (;;) {
    HoldWhilePaused(machine);
    FeedSoundAndShow(machine);
    // A key (or a break) is taken at once: the frame it falls in runs now
    // instead of waiting out its step, and the pacer makes up the time on the
    // steps that follow.
    if (keys_.HasPending() && machine.clock.Now() > lastCall_us_) break;
    // A break the game has been given but not yet seen ends the program at
    // once, paused or not: the game runs on, unpaced, to where it looks for
    // the break (a level's jingle, say, would otherwise play out first).
    if (machine.keyboard.BreakPending()) break;
    const std::uint64_t wall = platform_.WallNow();
    const std::uint64_t wait = pacer_.WaitFor(machine.clock.Now(), wall);
    if (wait == 0) break;
    // A picture that the display cannot take before this step is due waits
    // for the next showing anyway, with the next frame's: that frame may run
    // now, so one wake-up serves two frames. Never two frames ahead.
    const auto showing = platform_.NextShowing(machine);
    if (!ranAhead_ && showing && *showing >= wall + wait) {
      ranAhead_ = true;
      break;
    }
    ranAhead_ = false;
    Wait(machine, std::min(wait, UntilFeedOrShowDue(machine, wall)));
  }
  platform_.AfterStep(machine);
  Deliver(machine);
  if (player_) player_->OnTime(machine);
  EndCall(machine);
}

void PacedCore::Idle(Machine& machine) {
  Pump(machine);
  HoldWhilePaused(machine);
  FeedSoundAndShow(machine);
  // Until the next event, a repeat of a held key, or the sound wanting
  // feeding or the screen a picture; a key wakes us at once.
  std::uint64_t wait = UntilFeedOrShowDue(machine, platform_.WallNow());
  if (const auto repeat = keys_.NextRepeat()) {
    const std::uint64_t now = VirtualNow();
    wait = std::min(wait, *repeat > now ? *repeat - now : 0);
  }
  if (keys_.HasPending()) {
    Pump(machine);
  } else {
    Wait(machine, wait);
  }
  HoldWhilePaused(machine);
  std::uint64_t now = VirtualNow();
  if (player_) {
    if (const auto wake = player_->WakeTime()) now = std::max(now, std::min(*wake, now + 1000));
  }
  // A key or a break is taken at once, even while the clock stands still
  // (a pause, or a key that came within the microsecond).
  if (keys_.HasPending()) now = std::max(now, lastCall_us_ + 1);
  machine.clock.AdvanceTo(now);
  Deliver(machine);
  if (player_) player_->OnTime(machine);
  EndCall(machine);
}

void PacedCore::OnMoment(Machine& machine, Moment moment) {
  if (player_) player_->OnMoment(machine, moment);
  EndCall(machine);
}

void PacedCore::EndCall(Machine& machine) {
  lastCall_us_ = machine.clock.Now();
}

void PacedCore::Deliver(Machine& machine) {
  if (keys_.HasPending() && machine.clock.Now() > lastCall_us_) platform_.KeysDue();
  keys_.Deliver(machine, lastCall_us_, listener_);
}

void PacedCore::Pump(Machine& machine) {
  platform_.Pump(machine);
  keys_.Repeat(VirtualNow());
}

void PacedCore::Wait(Machine& machine, std::uint64_t microseconds) {
  platform_.Wait(machine, microseconds);
  keys_.Repeat(VirtualNow());
}

void PacedCore::HoldWhilePaused(Machine& machine) {
  // Nothing moves, sounds or is lost until the player comes back; the
  // picture stays, and a break ends the hold.
  while (pacer_.Paused() && !keys_.BreakPending() && !machine.keyboard.BreakPending())
    platform_.WaitWhilePaused(machine);
}

void PacedCore::FeedSoundAndShow(Machine& machine) {
  const std::uint64_t wall = platform_.WallNow();
  platform_.FeedSoundAndShow(machine, std::min(machine.clock.Now(), pacer_.VirtualAt(wall)), wall);
}

std::uint64_t PacedCore::UntilFeedOrShowDue(const Machine& machine, std::uint64_t wall) const {
  std::uint64_t due = kFeedMicroseconds;
  if (const auto showing = platform_.NextShowing(machine)) {
    due = std::min(due, *showing > wall ? *showing - wall : 0);
  }
  if (machine.video == VideoMode::Text) {
    const std::uint64_t now = VirtualNow();
    due = std::min(due, kCursorHalfPeriodMicroseconds - now % kCursorHalfPeriodMicroseconds);
  }
  return due;
}

}  // namespace zizuvu
