/*
 * Drives a game in virtual time from an optional key script and writes the speaker log, trace,
 * sound and screenshot the options name. OpenOutputs opens the files, Start attaches the game, the
 * callbacks during the run feed the script player and the files, and Finish closes them and
 * settles the exit code. Sync and Idle both hold the run to its time limit.
 */
#include "host/AutomationHost.h"

#include <cmath>
#include <cstdio>
#include <iostream>

#include "game/Game.h"
#include "host/StateJson.h"
#include "platform/Machine.h"
#include "platform/ProgramExit.h"

namespace zizuvu {

AutomationHost::AutomationHost(const Options& options, std::optional<KeyScript> script)
    : options_(options),
      limit_us_(static_cast<std::uint64_t>(std::llround(options.maxSeconds * 1e6))),
      // Without a blinking clock, a shot shows the cursor steadily.
      actions_([](const Machine&) { return true; }) {
  // Without a script player_ stays null, so each use tests it first.
  if (script) player_ = std::make_unique<ScriptPlayer>(std::move(*script), actions_);
  line_.reserve(4096);
}

AutomationHost::~AutomationHost() = default;

bool AutomationHost::OpenOutputs(std::string& error) {
  auto fail = [&](const std::string& file) {
    error = "cannot write '" + file + "'";
    return false;
  };
  // An output without a file name stays closed, and the later code tests IsOpen() before using it.
  if (!options_.speakerLogFile.empty() && !speakerLog_.Open(options_.speakerLogFile)) {
    return fail(options_.speakerLogFile);
  }
  if (!options_.traceFile.empty() && !trace_.Open(options_.traceFile)) {
    return fail(options_.traceFile);
  }
  if (!options_.wavFile.empty() && !wav_.Open(options_.wavFile, synth_.SampleRate())) {
    return fail(options_.wavFile);
  }
  return true;
}

void AutomationHost::Start(Game& game) {
  game_ = &game;
  actions_.Attach(&game);
  if (player_) player_->OnTime(game.machine);
}

int AutomationHost::Finish(Game& game, int exitCode) {
  if (wav_.IsOpen()) {
    // The sound since the last speaker change is not rendered yet and must go in before the file
    // closes.
    RenderSound(game.machine.clock.Now());
    if (!wav_.Close()) actions_.Failed(options_.wavFile);
  }
  if (speakerLog_.IsOpen() && !speakerLog_.Close()) actions_.Failed(options_.speakerLogFile);
  if (trace_.IsOpen() && !trace_.Close()) actions_.Failed(options_.traceFile);
  if (!options_.screenshotFile.empty()) actions_.Shot(game.machine, options_.screenshotFile);
  game_ = nullptr;
  actions_.Attach(nullptr);
  // Asked after the closes and the shot; a nonzero exit code of the program itself wins over a
  // failed output.
  return actions_.OutputFailed() && exitCode == 0 ? kOutputFailed : exitCode;
}

void AutomationHost::Sync(Machine& machine) {
  if (player_) player_->OnTime(machine);
  if (machine.clock.Now() > limit_us_) GiveUp(machine);
}

void AutomationHost::Idle(Machine& machine) {
  // Only the script types keys: while it waits for a moment, or has nothing
  // left to do, the program's wait for a key can never end.
  const auto wake = player_ ? player_->WakeTime() : std::nullopt;
  if (!wake) GiveUp(machine);
  // One microsecond past the limit is enough for Sync to give up: with a limit of 1000000 and a
  // wake time of 5000000, the clock goes to 1000001.
  machine.clock.AdvanceTo(std::min(*wake, limit_us_ + 1));
  Sync(machine);
}

void AutomationHost::OnMoment(Machine& machine, Moment moment) {
  actions_.OnMoment(moment);
  // The trace line comes before the script hears of the moment, so it shows the state the script
  // has not yet reacted to.
  if (trace_.IsOpen() && game_) {
    line_.clear();
    AppendStateJson(line_, game_->state, actions_.StampOf(machine), MomentName(moment));
    line_ += '\n';
    trace_.Write(line_);
  }
  if (player_) player_->OnMoment(machine, moment);
}

void AutomationHost::OnSpeaker(std::uint64_t t_us, std::uint32_t divisor) {
  if (speakerLog_.IsOpen()) speakerLog_.Change(t_us, divisor);
  if (wav_.IsOpen()) {
    // The samples up to t_us still belong to the old tone, so they are rendered before the change.
    RenderSound(t_us);
    synth_.Change(t_us, divisor);
  }
}

void AutomationHost::WriteStdout(std::string_view text) {
  std::cout << text << std::flush;
}

void AutomationHost::RenderSound(std::uint64_t t_us) {
  while (const std::size_t count = synth_.Render(t_us, samples_)) {
    wav_.Write(std::span<const std::int16_t>(samples_.data(), count));
  }
}

void AutomationHost::GiveUp(Machine&) {
  std::cerr << "zizuvu: gave up after " << options_.maxSeconds << " s of virtual time waiting for "
            << (player_ ? player_->Waiting() : std::string("the program to end")) << "\n";
  throw ProgramExit{kGaveUp};
}

}  // namespace zizuvu
