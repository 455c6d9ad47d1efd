#include "host/sdl/SdlHost.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <ctime>
#include <iostream>
#include <string>
#include <utility>

#include "game/Game.h"
#include "host/media/ScreenRender.h"
#include "host/sdl/HostCard.h"
#include "host/sdl/ScreenshotName.h"
#include "host/sdl/Shortcuts.h"
#include "platform/Machine.h"

namespace zizuvu {

namespace {

// The one thing a signal handler may touch.
volatile std::sig_atomic_t breakRequested = 0;

// Events are read again when this much wall time has passed since the last reading.
constexpr std::uint64_t kPumpIntervalMicroseconds = 1000;

// How long a screenshot's notice stays.
constexpr std::uint64_t kNoticeSeconds = 4;
// How long the hall of fame's answer stays.
constexpr std::uint64_t kHallResultSeconds = 8;

// A saved screenshot's notice: its path when that fits on the line, else its name.
std::string ShownName(const std::string& path) {
  constexpr std::size_t kColumns = 80;
  const std::string said = "Screenshot saved: ";
  if (said.size() + path.size() <= kColumns) return said + path;
  return said + path.substr(path.rfind('/') + 1);
}

}  // namespace

void SdlHost::RequestBreak() {
  breakRequested = 1;
}

SdlHost::SdlHost(const WindowConfig& config, WindowScreen& screen, AudioOut& audio,
                 KeyRecorder& recorder, std::optional<KeyScript> script)
    : config_(config),
      screen_(screen),
      audio_(audio),
      recorder_(recorder),
      actions_([this](const Machine& machine) { return core_.CursorVisible(machine); }),
      core_(*this, config.pace),
      input_(core_.Keys(), config.keys),
      pointer_(core_.Keys()) {
  pointer_.SetEnabled(config_.mousePaddle);
  // A script's keys go into the recording as the player's do.
  actions_.RecordTo(&recorder_);
  if (script) core_.PlayScript(std::move(*script), actions_);
  core_.SetListener(this);
}

SdlHost::~SdlHost() = default;

std::uint64_t SdlHost::WallNow() const {
  using namespace std::chrono;
  return static_cast<std::uint64_t>(
      duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count());
}

void SdlHost::Start(Game& game) {
  game_ = &game;
  actions_.Attach(&game);
  core_.Start(game.machine);
}

void SdlHost::OnMoment(Machine& machine, Moment moment) {
  actions_.OnMoment(moment);
  if (hall_) hall_->OnMoment(moment);
  if (moment == Moment::Demo || moment == Moment::Game || moment == Moment::Title)
    demo_ = moment == Moment::Demo;
  if (game_) {
    pointer_.OnMoment(moment, game_->state, core_.VirtualNow());
    UpdatePointerCapture();
  }
  core_.OnMoment(machine, moment);
}

void SdlHost::OnSpeaker(std::uint64_t t_us, std::uint32_t divisor) {
  audio_.Change(t_us, divisor);
}

void SdlHost::WriteStdout(std::string_view text) {
  std::cout << text << std::flush;
  lastWords_ = !core_.Keys().BreakDelivered();
}

void SdlHost::FeedSoundAndShow(Machine& machine, std::uint64_t sound_us, std::uint64_t wall) {
  audio_.Feed(sound_us, wall);
  if (audio_.IsOpen()) log_.Audio(wall, audio_.Queued());
  if (hall_) {
    if (auto result = hall_->TakeResult()) ShowNotice(std::move(*result), kHallResultSeconds);
  }
  UpdateNotice(wall);
  if (!screen_.Present(machine, core_.CursorVisible(machine), wall)) return;
  log_.Present(WallNow(), actions_.Frames());
  if (!firstShown_) {
    // What takes a while to start waits until the first picture is on the
    // screen: the sound device (the sound made until then waits for it),
    // and the game controllers, whose start scans the input devices; those
    // plugged in arrive as events. Without them the keyboard still plays.
    firstShown_ = true;
    audio_.Open();
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
  }
}

std::optional<std::uint64_t> SdlHost::NextShowing(const Machine& machine) const {
  const std::uint64_t now = WallNow();
  auto showing = screen_.NextShowing(machine, core_.CursorVisible(machine));
  // The picture changes when the notice goes.
  if (const auto gone = notice_.Until(now)) showing = std::min(showing.value_or(*gone), *gone);
  return showing;
}

void SdlHost::ShowNotice(std::string text, std::uint64_t seconds) {
  notice_.Show(std::move(text), seconds * 1'000'000, WallNow());
}

void SdlHost::UpdateNotice(std::uint64_t wall) {
  // The demo's label is the game's own and stays in sight.
  screen_.SetHostLine(notice_.At(wall), demo_ ? HostLinePlace::Top : HostLinePlace::Foot);
}

void SdlHost::Wait(Machine& machine, std::uint64_t microseconds) {
  // SDL reads the desktop's events as it wakes, so TakeEvents need not ask
  // again. Whole milliseconds, rounded up: a wake-up a little late is made up
  // by the pacer, one too early would only mean another.
  SDL_WaitEventTimeout(nullptr, static_cast<int>((microseconds + 999) / 1000));
  lastPump_us_ = WallNow();
  TakeEvents(machine);
}

void SdlHost::Pump(Machine& machine) {
  // Once per wake-up: a frame that runs straight after another, or after a
  // wait that has just read the desktop's events, finds nothing new there,
  // and each reading costs the X server a round trip and SDL a look for new
  // game controllers.
  const std::uint64_t now = WallNow();
  if (now - lastPump_us_ >= kPumpIntervalMicroseconds) {
    SDL_PumpEvents();
    lastPump_us_ = now;
  }
  TakeEvents(machine);
}

void SdlHost::TakeEvents(Machine& machine) {
  // Here a quit would end the run: a game that has ended is cut out of the
  // recording as the run would have left it.
  if (hall_ && game_) {
    if (auto question = hall_->AtEvents(*game_, WallNow()))
      ShowNotice(std::move(*question), HallOffer::kAskSeconds);
  }
  SDL_Event event;
  while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0)
    Handle(machine, event);
  TakeSignals();
}

void SdlHost::TakeSignals() {
  if (!breakRequested) return;
  breakRequested = 0;
  core_.Keys().Break();
}

void SdlHost::WaitWhilePaused(Machine& machine) {
  // The window still redraws itself and can be closed while paused.
  TakeSignals();
  if (core_.Keys().BreakPending()) return;
  SDL_Event event;
  const bool happened = SDL_WaitEventTimeout(&event, 100);
  if (happened) Handle(machine, event);
  TakeSignals();
  if (!helpShown_) {
    UpdateNotice(WallNow());
    screen_.Present(machine, core_.CursorVisible(machine), WallNow());
  } else if (happened) {
    PresentHelp(machine);
  }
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
      if (!helpShown_ && !swallowText_) input_.Text(event.text.text, core_.VirtualNow());
      break;
    case SDL_MOUSEMOTION:
      if (focused_) pointer_.PointAt(screen_.PictureColumn(event.motion.x));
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
      pointer_.Leave();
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
  core_.SetPaused((config_.focusPause && (!focused_ || minimized_)) || helpShown_);
  UpdatePointerCapture();
}

void SdlHost::ToggleMousePaddle() {
  pointer_.SetEnabled(!pointer_.Enabled());
  if (pointer_.Enabled()) {
    int x = 0;
    SDL_GetMouseState(&x, nullptr);
    pointer_.PointAt(screen_.PictureColumn(x));
  }
  ShowNotice(pointer_.Enabled() ? "Mouse paddle on" : "Mouse paddle off", kNoticeSeconds);
  UpdatePointerCapture();
}

void SdlHost::UpdatePointerCapture() {
  const bool wanted = pointer_.Enabled() && pointer_.Playing() && focused_ && !core_.Paused();
  if (wanted == pointerCaptured_) return;
  pointerCaptured_ = wanted;
  screen_.CapturePointer(wanted);
}

void SdlHost::ShowHelp(bool shown) {
  helpShown_ = shown;
  input_.Forget();
  UpdatePause();
}

void SdlHost::PresentHelp(Machine& machine) {
  std::vector<std::uint8_t> picture = RenderScreen(machine, false);
  DrawHelpCard(picture, config_.keys);
  screen_.ShowPicture(picture);
}

void SdlHost::GamepadAction(const Gamepad::Action& action) {
  if (action.kind == Gamepad::Action::Kind::Release) {
    core_.Keys().Release(action.id);
  } else if (helpShown_) {
    ShowHelp(false);
  } else {
    core_.Keys().Press(action.key, action.id, core_.VirtualNow());
  }
}

void SdlHost::ShowLastWords(Machine& machine) {
  if (!lastWords_ || breakRequested || core_.Keys().BreakPending()) return;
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
    if (AnswersHall(event)) return;
    // The keyboard has the paddle until the mouse moves again.
    if (!event.repeat && !IsModifier(event.keysym.sym)) pointer_.Leave();
    input_.KeyDown(event, core_.VirtualNow());
    return;
  }
  if (event.repeat) return;
  switch (*shortcut) {
    case Shortcut::Fullscreen:
      screen_.ToggleFullscreen();
      break;
    case Shortcut::Screenshot:
      core_.Keys().Screenshot();
      break;
    case Shortcut::Mute:
      audio_.ToggleMute();
      break;
    case Shortcut::Break:
      core_.Keys().Break();
      break;
    case Shortcut::Quit:
      actions_.Quit(machine);
      break;
    case Shortcut::Help:
      ShowHelp(true);
      PresentHelp(machine);
      break;
    case Shortcut::Crt:
      swallowText_ = true;  // the letter, which Alt lets through as text, types nothing
      screen_.SetCrt(!screen_.Crt());
      ShowNotice(screen_.Crt() ? "CRT look on" : "CRT look off", kNoticeSeconds);
      break;
    case Shortcut::MousePaddle:
      swallowText_ = true;
      ToggleMousePaddle();
      break;
  }
}

bool SdlHost::AnswersHall(const SDL_KeyboardEvent& event) {
  if (!hall_ || event.repeat || IsModifier(event.keysym.sym) || !hall_->Asking(WallNow())) {
    return false;
  }
  ShowNotice(hall_->Answer(event.keysym.sym == SDLK_y), kNoticeSeconds);
  swallowText_ = true;  // its letter types nothing either
  return true;
}

std::string SdlHost::Screenshot(Machine& machine) {
  std::string error;
  const std::string name =
      ClaimScreenshotName(config_.screenshotDirectories, std::time(nullptr), error);
  if (name.empty()) {
    std::cerr << "zizuvu: cannot save a screenshot (" << error << ")\n";
    ShowNotice("Cannot save a screenshot: " + error, kNoticeSeconds);
    return name;
  }
  actions_.Shot(machine, name);
  std::cerr << "zizuvu: screenshot " << name << "\n";
  ShowNotice(ShownName(name), kNoticeSeconds);
  return name;
}

void SdlHost::Keys(std::uint64_t t_us, std::span<const Key> keys) {
  recorder_.Keys(t_us, keys.data(), static_cast<int>(keys.size()));
}

void SdlHost::Break(std::uint64_t t_us) {
  recorder_.Break(t_us);
}

void SdlHost::Shot(Machine& machine, std::uint64_t t_us) {
  recorder_.Shot(t_us, Screenshot(machine));
}

}  // namespace zizuvu
