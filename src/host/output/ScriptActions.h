#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "host/keys/ScriptPlayer.h"
#include "host/media/StateJson.h"
#include "platform/Moment.h"

namespace zizuvu {

struct Game;
class KeyRecorder;
class Machine;

// What a key script's shot, state and quit do, the same in every host: the
// screen as a PNG, the game state as one line of JSON, the end of the run.
// It also counts the play frames that a state's stamp carries.
class ScriptActions : public ScriptPlayer::Actions {
 public:
  // `cursorVisible` says whether a shot of a text screen shows the cursor.
  explicit ScriptActions(std::function<bool(const Machine&)> cursorVisible);

  void Attach(const Game* game) { game_ = game; }
  // Keys and breaks the script types go into `recorder` as well.
  void RecordTo(KeyRecorder* recorder) { recorder_ = recorder; }
  void OnMoment(Moment moment) {
    if (moment == Moment::Frame) ++frames_;
  }
  StateStamp StampOf(const Machine& machine) const;
  std::uint64_t Frames() const { return frames_; }

  void Shot(Machine& machine, const std::string& file) override;
  void State(Machine& machine, const std::string& file) override;
  void Quit(Machine& machine) override;
  void Typed(Machine& machine, std::span<const Key> keys) override;
  void PressedBreak(Machine& machine) override;

  // Says on standard error that `file` could not be written and why, and
  // remembers it.
  void Failed(const std::string& file, const std::string& reason);
  bool OutputFailed() const { return outputFailed_; }

 private:
  std::function<bool(const Machine&)> cursorVisible_;
  const Game* game_ = nullptr;
  KeyRecorder* recorder_ = nullptr;
  std::uint64_t frames_ = 0;
  bool outputFailed_ = false;
};

}  // namespace zizuvu
