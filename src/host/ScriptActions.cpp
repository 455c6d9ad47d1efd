/*
 * Carries out actions on the machine during a run: saving the screen as a PNG, dumping the game
 * state as one JSON line, and quitting. A file that cannot be written is reported at once and
 * noted in outputFailed_, and the run goes on.
 */
#include "host/ScriptActions.h"

#include <iostream>
#include <utility>

#include "game/Game.h"
#include "host/OutputFile.h"
#include "host/Png.h"
#include "host/ScreenRender.h"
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
  if (!WritePng(file, kPictureWidth, kPictureHeight, picture)) Failed(file);
}

void ScriptActions::State(Machine& machine, const std::string& file) {
  if (!game_) return;
  std::string json;
  AppendStateJson(json, game_->state, StampOf(machine));
  json += '\n';
  OutputFile out;
  if (!out.Open(file)) {
    Failed(file);
    return;
  }
  out.Write(json);
  // Bytes may still sit in the stream's buffer until now, so a full disk can first show here.
  if (!out.Close()) Failed(file);
}

void ScriptActions::Quit(Machine&) {
  // Unwinds to whoever catches ProgramExit; it does not return.
  throw ProgramExit{0};
}

void ScriptActions::Failed(const std::string& file) {
  std::cerr << "zizuvu: cannot write '" << file << "'\n";
  outputFailed_ = true;
}

}  // namespace zizuvu
