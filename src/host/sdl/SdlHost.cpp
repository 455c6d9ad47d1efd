#include "host/sdl/SdlHost.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <ctime>
#include <iostream>
#include <string>

#include "game/Game.h"
#include "host/sdl/HostCard.h"
#include "host/sdl/ScreenshotName.h"
#include "host/sdl/Shortcuts.h"
#include "host/shared/ScreenRender.h"
#include "platform/Machine.h"
#include "platform/ProgramExit.h"

namespace zizuvu {

namespace {

// The one thing a signal handler may touch.
volatile std::sig_atomic_t breakRequested = 0;

constexpr std::uint64_t kCursorHalfPeriodMicroseconds = 266'667;  // 16 of the EGA's 60 Hz frames
// The sound queue holds about 25 ms: top it up at least this often.
constexpr std::uint64_t kFeedMicroseconds = 10'000;

}  // namespace

void SdlHost::RequestBreak() {
  breakRequested = 1;
}

SdlHost::SdlHost(const Options& options, WindowScreen& screen, AudioOut& audio,
                 KeyRecorder& recorder, std::optional<KeyScript> script)
    : options_(options),
      screen_(screen),
      audio_(audio),
      actions_([this](const Machine& machine) { return CursorVisible(machine); }),
      input_(recorder) {
  if (script) player_ = std::make_unique<ScriptPlayer>(std::move(*script), actions_);
}

SdlHost::~SdlHost() = default;

std::uint64_t SdlHost::WallNow() {
  using namespace std::chrono;
  return static_cast<std::uint64_t>(
      duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count());
}

void SdlHost::Start(Game& game) {
  actions_.Attach(&game);
  pacer_.Start(WallNow(), game.machine.clock.Now());
  if (player_) player_->OnTime(game.machine);
}

bool SdlHost::CursorVisible(const Machine& machine) const {
  return machine.video == VideoMode::Text &&
         (VirtualNow() / kCursorHalfPeriodMicroseconds) % 2 == 0;
}

void SdlHost::Sync(Machine& machine) {
  Pump(machine);
  for (;;) {
    HoldWhilePaused(machine);
    Service(machine);
    // A key (or a break) is taken at once: the frame it falls in runs now
    // instead of waiting out its step, and the pacer makes up the time on the
    // steps that follow.
    if (input_.HasPending() && machine.clock.Now() > lastCall_us_) break;
    // A break the game has been given but not yet seen ends a pause at once:
    // the game runs on, unpaced, to where it looks for the break.
    if (pacer_.Paused() && machine.keyboard.BreakPending()) break;
    const std::uint64_t wall = WallNow();
    const std::uint64_t wait = pacer_.WaitFor(machine.clock.Now(), wall);
    if (wait == 0) break;
    // A picture that the display cannot take before this step is due waits
    // for the next showing anyway, with the next frame's: that frame may run
    // now, so one wake-up serves two frames. Never two frames ahead.
    const auto showing = screen_.NextShowing(machine, CursorVisible(machine));
    if (!ranAhead_ && showing && *showing >= wall + wait) {
      ranAhead_ = true;
      break;
    }
    ranAhead_ = false;
    Sleep(std::min(wait, ServiceDue(machine, wall)));
    TakeEvents(machine);
  }
  Deliver(machine);
  if (player_) player_->OnTime(machine);
  EndCall(machine);
}

void SdlHost::Idle(Machine& machine) {
  Pump(machine);
  HoldWhilePaused(machine);
  Service(machine);
  // Until the next event, a repeat of a held key, or the sound or the
  // screen wanting service; a key wakes us at once.
  const std::uint64_t wall = WallNow();
  std::uint64_t wait = ServiceDue(machine, wall);
  if (const auto repeat = input_.NextRepeat()) {
    const std::uint64_t now = VirtualNow();
    wait = std::min(wait, *repeat > now ? *repeat - now : 0);
  }
  if (input_.HasPending()) {
    Pump(machine);
  } else {
    Sleep(wait);
    TakeEvents(machine);
  }
  HoldWhilePaused(machine);
  std::uint64_t now = VirtualNow();
  if (player_) {
    if (const auto wake = player_->WakeTime()) now = std::max(now, std::min(*wake, now + 1000));
  }
  // A key or a break is taken at once, even while the clock stands still
  // (a pause, or a key that came within the microsecond).
  if (input_.HasPending()) now = std::max(now, lastCall_us_ + 1);
  machine.clock.AdvanceTo(now);
  Deliver(machine);
  if (player_) player_->OnTime(machine);
  EndCall(machine);
}

void SdlHost::OnMoment(Machine& machine, Moment moment) {
  actions_.OnMoment(moment);
  if (player_) player_->OnMoment(machine, moment);
  EndCall(machine);
}

void SdlHost::EndCall(Machine& machine) {
  lastCall_us_ = machine.clock.Now();
}

void SdlHost::OnSpeaker(std::uint64_t t_us, std::uint32_t divisor) {
  audio_.Change(t_us, divisor);
}

void SdlHost::WriteStdout(std::string_view text) {
  std::cout << text << std::flush;
  lastWords_ = !input_.BreakDelivered();
}

void SdlHost::Service(Machine& machine) {
  const std::uint64_t wall = WallNow();
  audio_.Feed(std::min(machine.clock.Now(), pacer_.VirtualAt(wall)), wall);
  if (audio_.IsOpen()) log_.Audio(wall, audio_.Queued());
  if (!screen_.Present(machine, CursorVisible(machine), wall)) return;
  log_.Present(WallNow(), actions_.Frames());
  if (!firstShown_) {
    // The sound device opens once the first picture is on the screen; the
    // sound made until then waits for it.
    firstShown_ = true;
    audio_.Open();
  }
}

std::uint64_t SdlHost::ServiceDue(const Machine& machine, std::uint64_t wall) const {
  std::uint64_t due = kFeedMicroseconds;
  if (const auto showing = screen_.NextShowing(machine, CursorVisible(machine))) {
    due = std::min(due, *showing > wall ? *showing - wall : 0);
  }
  if (machine.video == VideoMode::Text) {
    // The cursor's next blink.
    const std::uint64_t now = VirtualNow();
    due = std::min(due, kCursorHalfPeriodMicroseconds - now % kCursorHalfPeriodMicroseconds);
  }
  return due;
}

void SdlHost::Sleep(std::uint64_t microseconds) {
  // SDL reads the desktop's events as it wakes, so TakeEvents need not ask
  // again. Whole milliseconds, rounded up: a wake-up a little late is made up by
  // the pacer, one too early would only mean another.
  SDL_WaitEventTimeout(nullptr, static_cast<int>((microseconds + 999) / 1000));
}

void SdlHost::Pump(Machine& machine) {
  SDL_PumpEvents();
  TakeEvents(machine);
}

void SdlHost::TakeEvents(Machine& machine) {
  SDL_Event event;
  while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0)
    Handle(machine, event);
  if (breakRequested) {
    breakRequested = 0;
    input_.Break();
  }
  input_.Repeat(VirtualNow());
}

void SdlHost::Handle(Machine& machine, const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      actions_.Quit(machine);
      break;
    case SDL_WINDOWEVENT:
      WindowEvent(machine, event.window);
      break;
    case SDL_KEYDOWN:
      log_.Key(WallNow());
      KeyDown(machine, event.key);
      break;
    case SDL_KEYUP:
      swallowText_ = false;
      input_.KeyUp(event.key);
      break;
    case SDL_TEXTINPUT:
      if (!helpShown_ && !swallowText_) input_.Text(event.text.text, VirtualNow());
      break;
    default:
      if (const auto action = gamepad_.Handle(event)) GamepadAction(*action);
      break;
  }
}

void SdlHost::WindowEvent(Machine& machine, const SDL_WindowEvent& event) {
  switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE:
      actions_.Quit(machine);
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      focused_ = false;
      input_.Forget();
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      focused_ = true;
      break;
    case SDL_WINDOWEVENT_MINIMIZED:
      minimized_ = true;
      break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
      minimized_ = false;
      screen_.Invalidate();
      break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_EXPOSED:
      screen_.Invalidate();
      break;
    default:
      break;
  }
  UpdatePause();
}

void SdlHost::UpdatePause() {
  const bool pause = (options_.focusPause && (!focused_ || minimized_)) || helpShown_;
  if (pause == pacer_.Paused()) return;
  if (pause) {
    pacer_.Pause(WallNow());
  } else {
    pacer_.Resume(WallNow());
  }
  audio_.SetPaused(pause);
}

void SdlHost::HoldWhilePaused(Machine& machine) {
  // Nothing moves, sounds or is lost until the player comes back; the
  // window still redraws itself and can be closed, and a break ends the hold.
  while (pacer_.Paused() && !breakRequested && !input_.BreakPending() &&
         !machine.keyboard.BreakPending()) {
    SDL_Event event;
    const bool happened = SDL_WaitEventTimeout(&event, 100);
    if (happened) Handle(machine, event);
    if (!helpShown_) {
      screen_.Present(machine, CursorVisible(machine), WallNow());
    } else if (happened) {
      PresentHelp(machine);
    }
  }
}

void SdlHost::ShowHelp(bool shown) {
  helpShown_ = shown;
  input_.Forget();
  UpdatePause();
}

void SdlHost::PresentHelp(Machine& machine) {
  std::vector<std::uint8_t> picture = RenderScreen(machine, false);
  DrawHelpCard(picture);
  screen_.ShowPicture(picture);
}

void SdlHost::GamepadAction(const Gamepad::Action& action) {
  if (action.kind == Gamepad::Action::Kind::Release) {
    input_.Release(action.id);
  } else if (helpShown_) {
    ShowHelp(false);
  } else {
    input_.Press(action.key, action.id, VirtualNow());
  }
}

void SdlHost::ShowLastWords(Machine& machine) {
  if (!lastWords_ || breakRequested) return;
  audio_.SetPaused(true);
  std::vector<std::uint8_t> picture = RenderScreen(machine, false);
  DrawHostLine(picture, "Press any key to close");
  screen_.ShowPicture(picture);
  while (!breakRequested) {
    SDL_Event event;
    if (!SDL_WaitEventTimeout(&event, 100)) continue;
    switch (event.type) {
      case SDL_QUIT:
      case SDL_CONTROLLERBUTTONDOWN:
        return;
      case SDL_KEYDOWN:
        if (!event.key.repeat && !IsModifier(event.key.keysym.sym)) return;
        break;
      case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) return;
        screen_.ShowPicture(picture);
        break;
      default:
        gamepad_.Handle(event);
        break;
    }
  }
}

void SdlHost::KeyDown(Machine& machine, const SDL_KeyboardEvent& event) {
  const auto shortcut = ShortcutOf(event.keysym);
  const bool keepsHelp = shortcut == Shortcut::Quit || shortcut == Shortcut::Break ||
                         shortcut == Shortcut::Fullscreen || IsModifier(event.keysym.sym);
  if (helpShown_ && !keepsHelp) {
    if (!event.repeat) ShowHelp(false);
    swallowText_ = true;
    return;
  }
  if (!shortcut) {
    input_.KeyDown(event, VirtualNow());
    return;
  }
  if (event.repeat) return;
  switch (*shortcut) {
    case Shortcut::Fullscreen:
      screen_.ToggleFullscreen();
      break;
    case Shortcut::Screenshot:
      input_.Screenshot();
      break;
    case Shortcut::Mute:
      audio_.ToggleMute();
      break;
    case Shortcut::Break:
      input_.Break();
      break;
    case Shortcut::Quit:
      actions_.Quit(machine);
      break;
    case Shortcut::Help:
      ShowHelp(true);
      PresentHelp(machine);
      break;
  }
}

void SdlHost::Deliver(Machine& machine) {
  if (input_.HasPending() && machine.clock.Now() > lastCall_us_) screen_.Hurry();
  input_.Deliver(machine, lastCall_us_, [this](Machine& shot) { return Screenshot(shot); });
}

std::string SdlHost::Screenshot(Machine& machine) {
  std::string error;
  const std::string name =
      ClaimScreenshotName(options_.screenshotDirectory, std::time(nullptr), error);
  if (name.empty()) {
    std::cerr << "zizuvu: cannot save a screenshot (" << error << ")\n";
    return name;
  }
  actions_.Shot(machine, name);
  std::cerr << "zizuvu: screenshot " << name << "\n";
  return name;
}

}  // namespace zizuvu
