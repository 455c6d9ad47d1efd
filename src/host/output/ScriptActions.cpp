#include "host/output/ScriptActions.h"

#include <iostream>
#include <utility>

#include "game/Game.h"
#include "host/media/ScreenRender.h"
#include "host/options/ExitCodes.h"
#include "host/output/KeyRecorder.h"
#include "host/output/OutputFile.h"
#include "host/output/Png.h"
#include "platform/Machine.h"
#include "platform/ProgramExit.h"

namespace zizuvu {

ScriptActions::ScriptActions(std::function<bool(const Machine&)> cursorVisible)
    : cursorVisible_(std::move(cursorVisible)) {}

StateStamp ScriptActions::StampOf(const Machine& machine) const {
  return {machine.clock.Now(), frames_, machine.video == VideoMode::Text};
}

void ScriptActions::Shot(Machine& machine, const std::string& file) {
  const auto picture = RenderScreen(machine, cursorVisible_(machine));
  std::string reason;
  if (!WritePng(file, kPictureWidth, kPictureHeight, picture, &reason)) Failed(file, reason);
}

void ScriptActions::State(Machine& machine, const std::string& file) {
  // Until a game is attached, no file is made and no failure is noted.
  if (!game_) return;
  std::string json;
  AppendStateJson(json, game_->state, StampOf(machine));
  json += '\n';
  OutputFile out;
  if (out.Open(file)) out.Write(json);
  if (!out.Close()) Failed(file, out.Error());
}

void ScriptActions::Quit(Machine&) {
  // Leaves by exception with the success code even after a failed output, which is told only by
  // OutputFailed().
  throw ProgramExit{exit_code::kSuccess};
}

void ScriptActions::Typed(Machine& machine, std::span<const Key> keys) {
  if (recorder_) recorder_->Keys(machine.clock.Now(), keys.data(), static_cast<int>(keys.size()));
}

void ScriptActions::PressedBreak(Machine& machine) {
  if (recorder_) recorder_->Break(machine.clock.Now());
}

void ScriptActions::Failed(const std::string& file, const std::string& reason) {
  std::cerr << "zizuvu: cannot write '" << file << "': " << reason << "\n";
  outputFailed_ = true;
}

}  // namespace zizuvu
