#include "host/web/WebHost.h"

#include <emscripten.h>

#include <cmath>
#include <cstdio>

#include "game/Game.h"
#include "host/media/ScreenRender.h"
#include "host/media/StateJson.h"
#include "host/recording/StateChecksum.h"
#include "host/start/ReadHighDat.h"
#include "host/web/Page.h"
#include "platform/Machine.h"
#include "platform/ProgramExit.h"

namespace zizuvu {

namespace {

constexpr int kPausedWaitMilliseconds = 100;
// Running flat out (fast=1, or catching up), the page still gets its turn.
constexpr std::uint64_t kLongestRunMicroseconds = 33'000;

StateStamp StampOf(const Machine& machine, std::uint64_t frames) {
  return {machine.clock.Now(), frames, machine.video == VideoMode::Text};
}

}  // namespace

// With headless set, the script moves into player_, and automation_ takes a plain pointer to it,
// so player_ has to be constructed first.
WebHost::WebHost(const Options& options, std::optional<KeyScript> script, int sampleRate,
                 const KeyChoice& keys)
    : options_(options),
      volume_(WindowConfigOf(options.window).volume),
      pace_(WindowConfigOf(options.window).pace),
      player_(options.headless && script
                  ? std::make_unique<ScriptPlayer>(std::move(*script),
                                                   static_cast<ScriptPlayer::Actions&>(*this))
                  : nullptr),
      automation_(options.maxSeconds.value_or(kDefaultMaxSeconds), player_.get()),
      core_(*this, pace_),
      pointer_(core_.Keys()),
      synth_(volume_, sampleRate, pace_),
      recordingText_([this](std::string_view piece) { recording_ += piece; }),
      keys_(keys) {
  // Fast mode uses neither the core's script and listener nor the pointer.
  if (Fast()) return;
  if (script) core_.PlayScript(std::move(*script), *this);
  core_.SetListener(this);
  pointer_.SetEnabled(true);
}

WebHost::~WebHost() = default;

// The page's own time, in microseconds.
std::uint64_t WebHost::PageNow() const {
  return static_cast<std::uint64_t>(emscripten_get_now() * 1000.0);
}

// The paced core's wall clock: the page's time, run faster in a fast replay.
std::uint64_t WebHost::WallNow() const {
  // With a base of 1,000,000, a speed of 4 and 500,000 microseconds of page time since the change,
  // this gives 3,000,000.
  return static_cast<std::uint64_t>(wallBase_us_ +
                                    (static_cast<double>(PageNow()) - speedSince_us_) * speed_);
}

// The base is worked out with the old speed and starting point before either is replaced. Another
// order would make the wall clock jump.
void WebHost::SetSpeed(double speed) {
  wallBase_us_ = static_cast<double>(WallNow());
  speedSince_us_ = static_cast<double>(PageNow());
  speed_ = speed;
}

// Two reasons to pause are kept apart, here and in SetActive: lifting one leaves the game paused
// while the other lasts.
void WebHost::Hold(bool held) {
  held_ = held;
  core_.SetPaused(!active_ || held_);
}

void WebHost::Start(Game& game, std::uint32_t seed) {
  game_ = &game;
  // The page redraws only what changed.
  game.machine.trackChanges = true;
  lastYield_us_ = PageNow();
  if (Fast()) {
    automation_.Tick(game.machine);
  } else {
    recordingText_.Start({std::string(ProgramVersion()), seed, options_.framesPerSecond,
                          ReadHighDat(options_), pace_});
    core_.Start(game.machine);
  }
}

void WebHost::Finish(Game& game) {
  if (!Fast()) recordingText_.End(EndChecksOf(game));
  pictures_[""] = RenderScreen(game.machine, true);
  KeepState("", game.machine);
  // The program has gone back to the text screen, as it would under DOS.
  screen_.ShowText(game.machine);
  game_ = nullptr;
}

void WebHost::Sync(Machine& machine) {
  if (!Fast()) {
    core_.Sync(machine);
    return;
  }
  automation_.Tick(machine);
  automation_.CheckLimit(machine);
  YieldNowAndThen(machine);
}

void WebHost::Idle(Machine& machine) {
  if (!Fast()) {
    core_.Idle(machine);
    return;
  }
  // In fast mode idle time is not waited out: the automation skips ahead, and Sync then does the
  // usual tick and limit check.
  automation_.SkipToScript(machine);
  Sync(machine);
}

void WebHost::AfterStep(Machine& machine) {
  YieldNowAndThen(machine);
}

void WebHost::YieldNowAndThen(Machine& machine) {
  const std::uint64_t now = PageNow();
  // At 20,000 microseconds since the last yield this returns; from 33,000 on the page gets its
  // turn.
  if (now - lastYield_us_ < kLongestRunMicroseconds) return;
  if (Fast()) screen_.Present(machine, core_.CursorVisible(machine), now, true);
  PageWait(0, false);
  // Checked after the wait, since the page can ask for the stop while it has control.
  if (stopRequested_) throw ProgramExit{0};
}

void WebHost::PageWait(int milliseconds, bool wakeOnKey) {
  // The page hears the sound once a wake-up, all it could not hear before;
  // a replay played faster than real time is silent.
  if (speed_ != 1) pendingSound_.clear();
  if (!pendingSound_.empty()) {
    page_play(pendingSound_.data(), static_cast<int>(pendingSound_.size()));
    pendingSound_.clear();
  }
  page_wait(milliseconds, wakeOnKey ? 1 : 0);
  // Measured after the wait, so time spent in the page does not count towards the next run.
  lastYield_us_ = PageNow();
}

void WebHost::OnMoment(Machine& machine, Moment moment) {
  if (moment == Moment::Frame) ++frames_;
  if (moment == Moment::Saved) page_saved();
  if (!Fast()) NoteGameOver(moment);
  if (Fast()) {
    if (player_) player_->OnMoment(machine, moment);
  } else {
    if (game_) {
      pointer_.OnMoment(moment, game_->state, core_.VirtualNow());
      endedGames_.OnMoment(moment, game_->state, core_.VirtualNow());
    }
    core_.OnMoment(machine, moment);
  }
}

// A game (not a demo) ends when the title comes back: the page may offer
// the recording as --record would have ended it here.
void WebHost::NoteGameOver(Moment moment) {
  if (moment == Moment::Game || moment == Moment::Demo) inGame_ = moment == Moment::Game;
  if (moment != Moment::Title || !inGame_ || !game_) return;
  inGame_ = false;
  const std::string cut = recording_ + recordingText_.Ending(EndChecksOf(*game_));
  page_game_over(cut.c_str());
}

void WebHost::OnSpeaker(std::uint64_t t_us, std::uint32_t divisor) {
  if (Fast()) return;
  // Sound up to this moment is rendered before the divisor changes, so the earlier samples keep
  // the old tone.
  FeedSound(t_us);
  synth_.Change(t_us, divisor);
}

void WebHost::FeedSound(std::uint64_t t_us) {
  // Each pass yields at most one buffer of samples; a count of 0 means that the sound has caught
  // up with t_us.
  while (const std::size_t count = synth_.Render(t_us, samples_)) {
    pendingSound_.insert(pendingSound_.end(), samples_.begin(), samples_.begin() + count);
  }
}

void WebHost::ToggleMute() {
  muted_ = !muted_;
  synth_.SetVolume(muted_ ? 0 : volume_);
}

void WebHost::WriteStdout(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

void WebHost::FeedSoundAndShow(Machine& machine, std::uint64_t sound_us, std::uint64_t) {
  FeedSound(sound_us);
  // Pictures at the page's own pace, however fast a replay runs.
  screen_.Present(machine, core_.CursorVisible(machine), PageNow());
}

void WebHost::Pump(Machine&) {
  if (stopRequested_) throw ProgramExit{0};
}

void WebHost::Wait(Machine& machine, std::uint64_t microseconds) {
  // Rounded up, so that a short wait does not become 0: 1,500 microseconds at speed 4 is 0.375 ms
  // of page time and waits 1 ms.
  PageWait(static_cast<int>(std::ceil(static_cast<double>(microseconds) / speed_ / 1000)), true);
  Pump(machine);
}

void WebHost::WaitWhilePaused(Machine& machine) {
  if (stopRequested_) throw ProgramExit{0};
  screen_.Present(machine, core_.CursorVisible(machine), PageNow());
  PageWait(kPausedWaitMilliseconds, true);
}

void WebHost::PauseChanged(bool paused) {
  if (paused) {
    core_.Keys().Forget();
  } else {
    screen_.Invalidate();
  }
}

// The result says whether the key was taken. The key's usage is tried first, then its text, which
// must exist in code page 437. Combinations with Alt are left to the page, as is text typed with
// Ctrl.
bool WebHost::KeyDown(int usage, char32_t text, KeyModifiers modifiers) {
  if (Fast()) return false;
  std::optional<Key> typed = KeyFromUsage(usage, modifiers);
  if (typed && modifiers.alt) return false;
  if (!typed) {
    if (text == 0 || modifiers.alt || modifiers.ctrl) return false;
    const auto character = Cp437FromCodePoint(text);
    if (!character) return false;
    typed = Key::Char(*character);
  }
  pointer_.Leave();  // the keys have the paddle until the pointer moves again
  // A key the choice silences is taken all the same: it does nothing.
  if (const auto chosen = keys_.Typed(*typed))
    core_.Keys().Press(*chosen, usage, core_.VirtualNow());
  return true;
}

void WebHost::KeyUp(int usage) {
  core_.Keys().Release(usage);
}

void WebHost::PointAt(int column) {
  // A negative column means that the pointer has left the picture.
  if (column < 0) {
    pointer_.Leave();
  } else {
    pointer_.PointAt(column);
  }
}

void WebHost::PressBreak() {
  if (!Fast()) core_.Keys().Break();
}

void WebHost::SetActive(bool active) {
  active_ = active;
  core_.SetPaused(!active_ || held_);
}

void WebHost::Keys(std::uint64_t t_us, std::span<const Key> keys) {
  recordingText_.Keys(t_us, keys);
}

void WebHost::Break(std::uint64_t t_us) {
  recordingText_.Break(t_us);
}

// The page has no key for a screenshot: none is ever asked for.
void WebHost::Shot(Machine&, std::uint64_t) {}

const std::vector<std::uint8_t>& WebHost::Picture(const std::string& name) {
  // While a game runs, the empty name is rendered afresh on each call; after Finish the kept
  // picture is returned. An unknown name gets an empty entry. The reference points into the map,
  // so a later picture of the same name changes what it shows.
  if (name.empty() && game_) pictures_[""] = RenderScreen(game_->machine, true);
  return pictures_[name];
}

const std::string& WebHost::StateJson(const std::string& name) {
  if (name.empty() && game_) KeepState("", game_->machine);
  return states_[name];
}

// Reads game_ without a test, so callers must make sure that it is set.
void WebHost::KeepState(const std::string& name, const Machine& machine) {
  std::string& json = states_[name];
  json.clear();
  AppendStateJson(json, game_->state, StampOf(machine, frames_));
  json += '\n';
}

// The file name is only a key in the map, under which Picture finds the image later; no file is
// written.
void WebHost::Shot(Machine& machine, const std::string& file) {
  pictures_[file] = RenderScreen(machine, true);
}

void WebHost::State(Machine& machine, const std::string& file) {
  if (game_) KeepState(file, machine);
}

void WebHost::Quit(Machine&) {
  throw ProgramExit{0};
}

}  // namespace zizuvu
