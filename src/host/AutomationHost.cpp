#include "host/AutomationHost.h"

#include <cmath>
#include <cstdio>
#include <iostream>

#include "game/Game.h"
#include "host/Png.h"
#include "host/RecordingChecks.h"
#include "host/ScreenRender.h"
#include "host/StateJson.h"
#include "platform/Machine.h"
#include "platform/ProgramExit.h"

namespace zizuvu {

namespace {

StateStamp StampOf(const Machine& machine, std::uint64_t frames) {
  return {machine.clock.Now(), frames, machine.video == VideoMode::Text};
}

bool SameScores(const std::array<HighScoreEntry, 12>& a, const std::array<HighScoreEntry, 12>& b) {
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].Name != b[i].Name || a[i].Score != b[i].Score) return false;
  }
  return true;
}

}  // namespace

AutomationHost::AutomationHost(const Options& options, std::optional<KeyScript> script)
    : options_(options),
      limit_us_(static_cast<std::uint64_t>(std::llround(options.maxSeconds * 1e6))) {
  if (script) player_ = std::make_unique<ScriptPlayer>(std::move(*script), AsActions());
  line_.reserve(4096);
}

AutomationHost::~AutomationHost() = default;

bool AutomationHost::OpenOutputs(std::string& error) {
  auto fail = [&](const std::string& file) {
    error = "cannot write '" + file + "'";
    return false;
  };
  if (!options_.speakerLogFile.empty() && !speakerLog_.Open(options_.speakerLogFile)) {
    return fail(options_.speakerLogFile);
  }
  if (!options_.traceFile.empty() && !trace_.Open(options_.traceFile)) {
    return fail(options_.traceFile);
  }
  if (!options_.wavFile.empty() && !wav_.Open(options_.wavFile, SpeakerSynth::kSampleRate)) {
    return fail(options_.wavFile);
  }
  if (!options_.recordFile.empty() &&
      !recorder_.Open(options_.recordFile, {std::string(ProgramVersion()), options_.seed.value(),
                                            options_.framesPerSecond, ReadHighDat()})) {
    return fail(options_.recordFile);
  }
  return true;
}

void AutomationHost::Start(Game& game) {
  game_ = &game;
  if (player_) player_->OnTime(game.machine);
}

int AutomationHost::Finish(Game& game, int exitCode) {
  if (wav_.IsOpen()) {
    RenderSound(game.machine.clock.Now());
    if (!wav_.Close()) Failed(options_.wavFile);
  }
  recorder_.End(EndOf(game));
  if (speakerLog_.IsOpen() && !speakerLog_.Close()) Failed(options_.speakerLogFile);
  if (trace_.IsOpen() && !trace_.Close()) Failed(options_.traceFile);
  if (!options_.screenshotFile.empty()) Shot(game.machine, options_.screenshotFile);
  game_ = nullptr;
  return outputFailed_ && exitCode == 0 ? kOutputFailed : exitCode;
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
  machine.clock.AdvanceTo(std::min(*wake, limit_us_ + 1));
  Sync(machine);
}

void AutomationHost::OnMoment(Machine& machine, Moment moment) {
  if (moment == Moment::Frame) ++frames_;
  if (trace_.IsOpen() && game_ && (options_.traceMoments >> static_cast<int>(moment) & 1)) {
    Trace(machine, moment);
  }
  if (player_) player_->OnMoment(machine, moment);
}

// The high-score table goes into the first line and wherever it can have
// changed: name entry, the save, and any line where it differs from the last
// one written.
void AutomationHost::Trace(Machine& machine, Moment moment) {
  const auto& scores = game_->state.HighScores;
  const bool withScores = !tracedScores_ || moment == Moment::Name || moment == Moment::Saved ||
                          !SameScores(*tracedScores_, scores);
  if (withScores) tracedScores_ = scores;
  line_.clear();
  AppendStateJson(line_, game_->state, StampOf(machine, frames_), MomentName(moment), withScores);
  line_ += '\n';
  trace_.Write(line_);
}

void AutomationHost::OnSpeaker(std::uint64_t t_us, std::uint32_t divisor) {
  if (speakerLog_.IsOpen()) speakerLog_.Change(t_us, divisor);
  if (wav_.IsOpen()) {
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

void AutomationHost::Shot(Machine& machine, const std::string& file) {
  const auto picture = RenderScreen(machine, true);
  if (!WritePng(file, kPictureWidth, kPictureHeight, picture)) Failed(file);
}

void AutomationHost::State(Machine& machine, const std::string& file) {
  if (!game_) return;
  std::string json;
  AppendStateJson(json, game_->state, StampOf(machine, frames_));
  json += '\n';
  OutputFile out;
  if (!out.Open(file)) {
    Failed(file);
    return;
  }
  out.Write(json);
  if (!out.Close()) Failed(file);
}

void AutomationHost::Typed(Machine& machine, const std::vector<Key>& keys) {
  recorder_.Keys(machine.clock.Now(), keys.data(), static_cast<int>(keys.size()));
}

void AutomationHost::PressedBreak(Machine& machine) {
  recorder_.Break(machine.clock.Now());
}

void AutomationHost::Quit(Machine&) {
  throw ProgramExit{0};
}

void AutomationHost::GiveUp(Machine&) {
  std::cerr << "zizuvu: gave up after " << options_.maxSeconds << " s of virtual time waiting for "
            << (player_ ? player_->Waiting() : std::string("the program to end")) << "\n";
  throw ProgramExit{kGaveUp};
}

void AutomationHost::Failed(const std::string& file) {
  std::cerr << "zizuvu: cannot write '" << file << "'\n";
  outputFailed_ = true;
}

}  // namespace zizuvu
