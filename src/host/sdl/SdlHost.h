#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "host/KeyRecorder.h"
#include "host/KeyScript.h"
#include "host/Options.h"
#include "host/ScriptPlayer.h"
#include "host/sdl/AudioOut.h"
#include "host/sdl/Pacer.h"
#include "host/sdl/Typematic.h"
#include "host/sdl/WindowScreen.h"
#include "platform/Host.h"

namespace zizuvu {

struct Game;

// The window host: the machine's screen in a window, its keyboard from the
// player's keys, its speaker through the sound device, and its virtual clock
// kept in step with the wall clock.
class SdlHost : public Host, private ScriptPlayer::Actions {
 public:
  SdlHost(const Options& options, WindowScreen& screen, AudioOut& audio, KeyRecorder& recorder,
          std::optional<KeyScript> script);
  ~SdlHost() override;

  void Start(Game& game);

  void Sync(Machine& machine) override;
  void Idle(Machine& machine) override;
  void OnMoment(Machine& machine, Moment moment) override;
  void OnSpeaker(std::uint64_t t_us, std::uint32_t divisor) override;
  void WriteStdout(std::string_view text) override;

  // Set from a signal handler: SIGINT or SIGTERM arrived.
  static void RequestBreak();

 private:
  // What the player did, held until the machine's next call takes it.
  struct Pending {
    enum class Kind { Key, Break, Screenshot } kind;
    Key key;
  };

  static std::uint64_t WallNow();
  std::uint64_t VirtualNow() const { return pacer_.VirtualAt(WallNow()); }
  bool CursorVisible(const Machine& machine) const;

  void Pump(Machine& machine);
  void Handle(Machine& machine, const SDL_Event& event);
  void KeyDown(const SDL_KeyboardEvent& event);
  void TextInput(const char* text);
  void WindowEvent(Machine& machine, const SDL_WindowEvent& event);
  void UpdatePause();
  void HoldWhilePaused(Machine& machine);
  void Deliver(Machine& machine);
  void Service(Machine& machine);
  void Sleep(std::uint64_t microseconds);
  [[noreturn]] void Leave(Machine& machine);
  void Screenshot(Machine& machine, std::uint64_t t_us);
  void EndCall(Machine& machine);

  void Shot(Machine& machine, const std::string& file) override;
  void State(Machine& machine, const std::string& file) override;
  void Quit(Machine& machine) override;

  const Options& options_;
  WindowScreen& screen_;
  AudioOut& audio_;
  KeyRecorder& recorder_;
  std::unique_ptr<ScriptPlayer> player_;
  Game* game_ = nullptr;
  std::uint64_t frames_ = 0;

  Pacer pacer_;
  Typematic typematic_;
  std::vector<Pending> pending_;
  std::vector<Key> delivered_;
  int awaitingText_ = -1;  // the physical key whose text is still to come
  bool focused_ = true;
  bool minimized_ = false;
  std::uint64_t lastCall_us_ = 0;  // virtual time of the last call from the machine
};

}  // namespace zizuvu
