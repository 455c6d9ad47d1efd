#include "host/web/WebHost.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <iostream>

#include "game/Game.h"
#include "host/shared/ScreenRender.h"
#include "host/shared/StateJson.h"
#include "host/web/Page.h"
#include "platform/Machine.h"
#include "platform/ProgramExit.h"

namespace zizuvu {

namespace {

constexpr std::uint64_t kCursorHalfPeriodMicroseconds = 266'667;  // 16 of the EGA's 60 Hz frames
// The page waits at most this long at a time, so that sound keeps flowing
// (the audio worklet plays from a queue of 16..40 ms) and the cursor blinks;
// a key ends a wait for a key at once.
constexpr std::uint64_t kWaitSliceMicroseconds = 10'000;
constexpr int kPausedWaitMilliseconds = 100;
// Running flat out (fast=1, or catching up), the page still gets its turn.
constexpr std::uint64_t kLongestRunMicroseconds = 33'000;

StateStamp StampOf(const Machine& machine, std::uint64_t frames) {
  return {machine.clock.Now(), frames, machine.video == VideoMode::Text};
}

}  // namespace

WebHost::WebHost(const Options& options, std::optional<KeyScript> script, int sampleRate)
    : options_(options),
      maxSeconds_(options.maxSeconds.value_or(kDefaultMaxSeconds)),
      limit_us_(static_cast<std::uint64_t>(std::llround(maxSeconds_ * 1e6))),
      volume_(WindowConfigOf(options.window).volume),
      synth_(volume_, sampleRate) {
  if (script) {
    ScriptPlayer::Actions& actions = *this;
    player_ = std::make_unique<ScriptPlayer>(std::move(*script), actions);
  }
  pending_.reserve(64);
}

WebHost::~WebHost() = default;

std::uint64_t WebHost::WallNow() {
  return static_cast<std::uint64_t>(emscripten_get_now() * 1000.0);
}

void WebHost::Start(Game& game) {
  game_ = &game;
  // The page redraws only what changed.
  game.machine.trackChanges = true;
  lastYield_us_ = WallNow();
  pacer_.Start(lastYield_us_, game.machine.clock.Now());
  if (!active_) pacer_.Pause(lastYield_us_);
  if (player_) player_->OnTime(game.machine);
}

void WebHost::Finish(Game& game) {
  pictures_[""] = RenderScreen(game.machine, true);
  std::string& json = states_[""];
  json.clear();
  AppendStateJson(json, game.state, StampOf(game.machine, frames_));
  json += '\n';
  // The program has gone back to the text screen, as it would under DOS.
  screen_.ShowText(game.machine);
  game_ = nullptr;
}

bool WebHost::CursorVisible(const Machine& machine) const {
  return machine.video == VideoMode::Text &&
         (VirtualNow() / kCursorHalfPeriodMicroseconds) % 2 == 0;
}

void WebHost::Sync(Machine& machine) {
  if (Fast()) {
    if (player_) player_->OnTime(machine);
    if (machine.clock.Now() > limit_us_) GiveUp(machine);
    YieldNowAndThen(machine);
    return;
  }
  Pump(machine);
  for (;;) {
    HoldWhilePaused(machine);
    Service(machine);
    const std::uint64_t now = WallNow();
    const std::uint64_t wait = pacer_.WaitFor(machine.clock.Now(), now);
    if (wait == 0) break;
    page_wait(static_cast<int>((std::min(wait, kWaitSliceMicroseconds) + 999) / 1000), 0);
    lastYield_us_ = WallNow();
    Pump(machine);
  }
  YieldNowAndThen(machine);
  Deliver(machine);
  if (player_) player_->OnTime(machine);
}

void WebHost::Idle(Machine& machine) {
  if (Fast()) {
    // Only the script types keys: while it waits for a moment, or has
    // nothing left to do, the program's wait for a key can never end.
    const auto wake = player_ ? player_->WakeTime() : std::nullopt;
    if (!wake) GiveUp(machine);
    machine.clock.AdvanceTo(std::min(*wake, limit_us_ + 1));
    Sync(machine);
    return;
  }
  Pump(machine);
  HoldWhilePaused(machine);
  Service(machine);
  if (pending_.empty()) page_wait(static_cast<int>(kWaitSliceMicroseconds / 1000), 1);
  lastYield_us_ = WallNow();
  Pump(machine);
  HoldWhilePaused(machine);
  std::uint64_t now = VirtualNow();
  if (player_) {
    if (const auto wake = player_->WakeTime()) now = std::max(now, std::min(*wake, now + 1000));
  }
  machine.clock.AdvanceTo(now);
  Deliver(machine);
  if (player_) player_->OnTime(machine);
}

void WebHost::YieldNowAndThen(Machine& machine) {
  const std::uint64_t now = WallNow();
  if (now - lastYield_us_ < kLongestRunMicroseconds) return;
  if (Fast()) screen_.Present(machine, CursorVisible(machine), now, true);
  page_wait(0, 0);
  lastYield_us_ = WallNow();
  if (stopRequested_) throw ProgramExit{0};
}

void WebHost::OnMoment(Machine& machine, Moment moment) {
  if (moment == Moment::Frame) ++frames_;
  if (moment == Moment::Saved) page_saved();
  if (player_) player_->OnMoment(machine, moment);
}

void WebHost::OnSpeaker(std::uint64_t t_us, std::uint32_t divisor) {
  if (Fast()) return;
  FeedSound(t_us);
  synth_.Change(t_us, divisor);
}

void WebHost::FeedSound(std::uint64_t t_us) {
  while (const std::size_t count = synth_.Render(t_us, samples_)) {
    page_play(samples_.data(), static_cast<int>(count));
  }
}

void WebHost::ToggleMute() {
  muted_ = !muted_;
  synth_.SetVolume(muted_ ? 0 : volume_);
}

void WebHost::WriteStdout(std::string_view text) {
  std::cout << text << std::flush;
}

void WebHost::Service(Machine& machine) {
  const std::uint64_t wall = WallNow();
  FeedSound(std::min(machine.clock.Now(), pacer_.VirtualAt(wall)));
  screen_.Present(machine, CursorVisible(machine), wall);
}

void WebHost::Pump(Machine&) {
  if (stopRequested_) throw ProgramExit{0};
  const std::uint64_t now = VirtualNow();
  while (const auto key = typematic_.Due(now))
    pending_.push_back({false, *key});
}

void WebHost::HoldWhilePaused(Machine& machine) {
  // Nothing moves, sounds or is lost until the player comes back.
  while (pacer_.Paused() && !breakRequested_ && !stopRequested_) {
    screen_.Present(machine, CursorVisible(machine), WallNow());
    page_wait(kPausedWaitMilliseconds, 1);
  }
  lastYield_us_ = WallNow();
  Pump(machine);
}

void WebHost::Deliver(Machine& machine) {
  for (const Pending& pending : pending_) {
    if (pending.isBreak) {
      machine.keyboard.PressBreak();
    } else {
      machine.keyboard.Press(pending.key);
    }
  }
  pending_.clear();
  breakRequested_ = false;
}

bool WebHost::KeyDown(int usage, char32_t text, KeyModifiers modifiers) {
  if (Fast()) return false;
  if (const auto mapped = KeyFromUsage(usage, modifiers)) {
    if (modifiers.alt) return false;
    pending_.push_back({false, *mapped});
    typematic_.Hold(*mapped, usage, VirtualNow());
    return true;
  }
  if (text == 0 || modifiers.alt || modifiers.ctrl) return false;
  const auto character = Cp437FromCodePoint(text);
  if (!character) return false;
  pending_.push_back({false, Key::Char(*character)});
  typematic_.Hold(Key::Char(*character), usage, VirtualNow());
  return true;
}

void WebHost::KeyUp(int usage) {
  typematic_.Release(usage);
}

void WebHost::PressBreak() {
  if (Fast()) return;
  breakRequested_ = true;
  pending_.push_back({true, {}});
}

void WebHost::SetActive(bool active) {
  active_ = active;
  if (!game_) return;
  if (active) {
    pacer_.Resume(WallNow());
    screen_.Invalidate();
  } else {
    pacer_.Pause(WallNow());
    typematic_.Clear();
  }
}

const std::vector<std::uint8_t>& WebHost::Picture(const std::string& name) {
  if (name.empty() && game_) pictures_[""] = RenderScreen(game_->machine, true);
  return pictures_[name];
}

const std::string& WebHost::StateJson(const std::string& name) {
  if (name.empty() && game_) {
    std::string& json = states_[""];
    json.clear();
    AppendStateJson(json, game_->state, StampOf(game_->machine, frames_));
    json += '\n';
  }
  return states_[name];
}

void WebHost::Shot(Machine& machine, const std::string& file) {
  pictures_[file] = RenderScreen(machine, true);
}

void WebHost::State(Machine& machine, const std::string& file) {
  if (!game_) return;
  std::string& json = states_[file];
  json.clear();
  AppendStateJson(json, game_->state, StampOf(machine, frames_));
  json += '\n';
}

void WebHost::Quit(Machine&) {
  throw ProgramExit{0};
}

void WebHost::GiveUp(Machine&) {
  std::cerr << "zizuvu: gave up after " << maxSeconds_ << " s of virtual time waiting for "
            << (player_ ? player_->Waiting() : std::string("the program to end")) << "\n";
  throw ProgramExit{kGaveUp};
}

}  // namespace zizuvu
