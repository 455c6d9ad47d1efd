#include "host/sdl/SdlHost.h"

#include <chrono>
#include <csignal>
#include <ctime>
#include <iostream>
#include <string>
#include <thread>

#include "game/Game.h"
#include "host/OutputFile.h"
#include "host/Png.h"
#include "host/ScreenRender.h"
#include "host/StateJson.h"
#include "host/sdl/KeyMap.h"
#include "platform/Machine.h"
#include "platform/ProgramExit.h"

namespace zizuvu {

namespace {

// The one thing a signal handler may touch.
volatile std::sig_atomic_t breakRequested = 0;

constexpr std::uint64_t kCursorHalfPeriodMicroseconds = 266'667;  // 16 of the EGA's 60 Hz frames
constexpr std::uint64_t kSleepSliceMicroseconds = 4'000;
constexpr int kIdleWaitMilliseconds = 4;

}  // namespace

void SdlHost::RequestBreak() {
  breakRequested = 1;
}

SdlHost::SdlHost(const Options& options, WindowScreen& screen, AudioOut& audio,
                 KeyRecorder& recorder, std::optional<KeyScript> script)
    : options_(options), screen_(screen), audio_(audio), recorder_(recorder) {
  if (script) {
    ScriptPlayer::Actions& actions = *this;
    player_ = std::make_unique<ScriptPlayer>(std::move(*script), actions);
  }
  pending_.reserve(64);
  delivered_.reserve(64);
}

SdlHost::~SdlHost() = default;

std::uint64_t SdlHost::WallNow() {
  using namespace std::chrono;
  return static_cast<std::uint64_t>(
      duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count());
}

void SdlHost::Start(Game& game) {
  game_ = &game;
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
    const std::uint64_t wait = pacer_.WaitFor(machine.clock.Now(), WallNow());
    if (wait == 0) break;
    Sleep(std::min(wait, kSleepSliceMicroseconds));
    Pump(machine);
  }
  Deliver(machine);
  if (player_) player_->OnTime(machine);
  EndCall(machine);
}

void SdlHost::Idle(Machine& machine) {
  Pump(machine);
  HoldWhilePaused(machine);
  Service(machine);
  // Until the next event, or until the sound wants feeding; a key wakes us at once.
  SDL_WaitEventTimeout(nullptr, kIdleWaitMilliseconds);
  Pump(machine);
  HoldWhilePaused(machine);
  std::uint64_t now = VirtualNow();
  if (player_) {
    if (const auto wake = player_->WakeTime()) now = std::max(now, std::min(*wake, now + 1000));
  }
  machine.clock.AdvanceTo(now);
  Deliver(machine);
  if (player_) player_->OnTime(machine);
  EndCall(machine);
}

void SdlHost::OnMoment(Machine& machine, Moment moment) {
  if (moment == Moment::Frame) ++frames_;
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
}

void SdlHost::Service(Machine& machine) {
  const std::uint64_t wall = WallNow();
  audio_.Feed(std::min(machine.clock.Now(), pacer_.VirtualAt(wall)));
  screen_.Present(machine, CursorVisible(machine), wall);
}

void SdlHost::Sleep(std::uint64_t microseconds) {
  if (microseconds >= 1000) {
    SDL_WaitEventTimeout(nullptr, static_cast<int>(microseconds / 1000));
  } else {
    std::this_thread::sleep_for(std::chrono::microseconds(microseconds));
  }
}

void SdlHost::Pump(Machine& machine) {
  SDL_Event event;
  while (SDL_PollEvent(&event))
    Handle(machine, event);
  if (breakRequested) {
    breakRequested = 0;
    pending_.push_back({Pending::Kind::Break, {}});
  }
  const std::uint64_t now = VirtualNow();
  while (const auto key = typematic_.Due(now))
    pending_.push_back({Pending::Kind::Key, *key});
}

void SdlHost::Handle(Machine& machine, const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      Leave(machine);
    case SDL_WINDOWEVENT:
      WindowEvent(machine, event.window);
      break;
    case SDL_KEYDOWN:
      KeyDown(event.key);
      break;
    case SDL_KEYUP:
      typematic_.Release(event.key.keysym.scancode);
      if (event.key.keysym.scancode == awaitingText_) awaitingText_ = -1;
      break;
    case SDL_TEXTINPUT:
      TextInput(event.text.text);
      break;
    default:
      break;
  }
}

void SdlHost::WindowEvent(Machine& machine, const SDL_WindowEvent& event) {
  switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE:
      Leave(machine);
    case SDL_WINDOWEVENT_FOCUS_LOST:
      focused_ = false;
      typematic_.Clear();
      awaitingText_ = -1;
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
  const bool pause = options_.focusPause && (!focused_ || minimized_);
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
  // window still redraws itself and can be closed.
  while (pacer_.Paused() && !breakRequested) {
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, 100)) Handle(machine, event);
    screen_.Present(machine, CursorVisible(machine), WallNow());
  }
}

void SdlHost::KeyDown(const SDL_KeyboardEvent& event) {
  if (event.repeat) return;  // we repeat keys ourselves
  const SDL_Keycode key = event.keysym.sym;
  const std::uint16_t mod = event.keysym.mod;
  const bool ctrl = (mod & KMOD_CTRL) != 0;
  const bool alt = (mod & KMOD_ALT) != 0;
  if (alt && (key == SDLK_RETURN || key == SDLK_KP_ENTER)) {
    screen_.ToggleFullscreen();
    return;
  }
  if (key == SDLK_F12) {
    pending_.push_back({Pending::Kind::Screenshot, {}});
    return;
  }
  if (ctrl && key == SDLK_F8) {
    audio_.ToggleMute();
    return;
  }
  if (ctrl &&
      (key == SDLK_PAUSE || key == SDLK_CANCEL || event.keysym.scancode == SDL_SCANCODE_PAUSE)) {
    pending_.push_back({Pending::Kind::Break, {}});
    return;
  }
  if (const auto mapped = KeyFromKeyDown(event.keysym.scancode, mod)) {
    if (alt) return;
    pending_.push_back({Pending::Kind::Key, *mapped});
    typematic_.Hold(*mapped, event.keysym.scancode, VirtualNow());
    awaitingText_ = -1;
    return;
  }
  awaitingText_ = event.keysym.scancode;
}

void SdlHost::TextInput(const char* text) {
  const std::uint16_t mod = SDL_GetModState();
  if ((mod & KMOD_CTRL) && !(mod & KMOD_ALT)) return;  // Ctrl+letter came as a key
  ForEachCp437(text, [&](std::uint8_t character) {
    pending_.push_back({Pending::Kind::Key, Key::Char(character)});
    if (awaitingText_ >= 0) typematic_.Hold(Key::Char(character), awaitingText_, VirtualNow());
  });
}

void SdlHost::Deliver(Machine& machine) {
  // Keys go into the buffer only at a later virtual time than the machine's
  // previous call, so that a recording's `at` lines name the very call that
  // took them and a replay delivers them at the same point of the game.
  if (pending_.empty() || machine.clock.Now() <= lastCall_us_) return;
  const std::uint64_t now = machine.clock.Now();
  delivered_.clear();
  for (const Pending& pending : pending_) {
    if (pending.kind == Pending::Kind::Key) {
      machine.keyboard.Press(pending.key);
      delivered_.push_back(pending.key);
      continue;
    }
    recorder_.Keys(now, delivered_.data(), static_cast<int>(delivered_.size()));
    delivered_.clear();
    if (pending.kind == Pending::Kind::Break) {
      recorder_.Break(now);
      machine.keyboard.PressBreak();
    } else {
      Screenshot(machine, now);
    }
  }
  recorder_.Keys(now, delivered_.data(), static_cast<int>(delivered_.size()));
  pending_.clear();
}

void SdlHost::Leave(Machine&) {
  throw ProgramExit{0};
}

void SdlHost::Screenshot(Machine& machine, std::uint64_t t_us) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char name[64];
  std::strftime(name, sizeof name, "zizuvu-%Y%m%d-%H%M%S.png", &local);
  Shot(machine, name);
  recorder_.Shot(t_us, name);
}

void SdlHost::Shot(Machine& machine, const std::string& file) {
  const auto picture = RenderScreen(machine, CursorVisible(machine));
  if (!WritePng(file, kPictureWidth, kPictureHeight, picture)) {
    std::cerr << "zizuvu: cannot write screenshot '" << file << "'\n";
  }
}

void SdlHost::State(Machine& machine, const std::string& file) {
  if (!game_) return;
  std::string json;
  AppendStateJson(json, game_->state,
                  {machine.clock.Now(), frames_, machine.video == VideoMode::Text});
  json += '\n';
  OutputFile out;
  bool written = out.Open(file);
  if (written) out.Write(json);
  if (!out.Close() || !written) {
    std::cerr << "zizuvu: cannot write state '" << file << "'\n";
  }
}

void SdlHost::Quit(Machine& machine) {
  Leave(machine);
}

}  // namespace zizuvu
