#include "host/headless/AutomationHost.h"

#include <cstdio>
#include <iostream>

#include "game/Game.h"
#include "host/media/StateJson.h"
#include "host/options/ExitCodes.h"
#include "host/recording/StateChecksum.h"
#include "host/start/ReadHighDat.h"
#include "platform/Machine.h"
#include "platform/ProgramExit.h"

namespace zizuvu {

namespace {

bool SameScores(const std::array<HighScoreEntry, 12>& a, const std::array<HighScoreEntry, 12>& b) {
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].Name != b[i].Name || a[i].Score != b[i].Score) return false;
  }
  return true;
}

}  // namespace

// Members are initialised in the order they are declared, which matters here: player_ is built on
// actions_, and clock_ takes player_'s pointer. The options are kept by reference and must outlive
// the host.
AutomationHost::AutomationHost(const Options& options, RunStart start)
    : options_(options),
      seed_(start.seed),
      // Without a blinking clock, a shot shows the cursor steadily.
      actions_([](const Machine&) { return true; }),
      player_(start.script ? std::make_unique<ScriptPlayer>(std::move(*start.script), actions_)
                           : nullptr),
      clock_(options.maxSeconds.value_or(kDefaultMaxSeconds), player_.get()) {
  actions_.RecordTo(&recorder_);
}

AutomationHost::~AutomationHost() = default;

bool AutomationHost::OpenOutputs(std::string& error) {
  // Discards the outputs opened so far. The recorder is not among them because it is opened last,
  // so no later failure can leave it behind.
  auto fail = [&](const std::string& file, const std::string& reason) {
    error = "cannot write '" + file + "': " + reason;
    speakerLog_.Discard();
    trace_.Discard();
    wav_.Discard();
    return false;
  };
  if (!options_.speakerLogFile.empty() && !speakerLog_.Open(options_.speakerLogFile)) {
    return fail(options_.speakerLogFile, speakerLog_.Error());
  }
  if (!options_.traceFile.empty() && !trace_.Open(options_.traceFile)) {
    return fail(options_.traceFile, trace_.Error());
  }
  if (!options_.wavFile.empty()) {
    // The synth comes first, since the WAV file is opened with its sample rate.
    synth_.emplace();
    if (!wav_.Open(options_.wavFile, synth_->SampleRate()))
      return fail(options_.wavFile, wav_.Error());
  }
  if (!options_.recordFile.empty() &&
      !recorder_.Open(options_.recordFile,
                      {std::string(ProgramVersion()), seed_, options_.framesPerSecond,
                       ReadHighDat(options_), options_.window.pace.value_or(kFullPace)})) {
    return fail(options_.recordFile, recorder_.Error());
  }
  return true;
}

void AutomationHost::KeepRecording(const RecordingStart& start) {
  recorder_.KeepText();
  recorder_.Start(start);
}

void AutomationHost::Start(Game& game) {
  game_ = &game;
  actions_.Attach(&game);
  // The script gets its first look at the time before the game has synced once; the game is
  // attached by then, for the actions it may set off.
  if (player_) player_->OnTime(game.machine);
}

int AutomationHost::Finish(Game& game, int exitCode) {
  if (wav_.IsOpen()) {
    RenderSound(game.machine.clock.Now());
    if (!wav_.Close()) actions_.Failed(options_.wavFile, wav_.Error());
  }
  recorder_.End(EndChecksOf(game));
  if (recorder_.IsRecording() && !recorder_.Close()) {
    actions_.Failed(options_.recordFile, recorder_.Error());
  }
  if (speakerLog_.IsOpen() && !speakerLog_.Close()) {
    actions_.Failed(options_.speakerLogFile, speakerLog_.Error());
  }
  if (trace_.IsOpen() && !trace_.Close()) actions_.Failed(options_.traceFile, trace_.Error());
  if (!options_.screenshotFile.empty()) actions_.Shot(game.machine, options_.screenshotFile);
  game_ = nullptr;
  actions_.Attach(nullptr);
  return actions_.OutputFailed() ? exit_code::kOutputFailed : exitCode;
}

void AutomationHost::LimitProcessorTime(double seconds) {
  processorLimit_.emplace(seconds);
}

void AutomationHost::Sync(Machine& machine) {
  clock_.Tick(machine);
  // Outputs are checked before the two limits, so a run that meets both at once ends with
  // kOutputFailed and not kGaveUp.
  StopIfAnOutputFailed();
  clock_.CheckLimit(machine);
  StopPastProcessorLimit(machine);
}

void AutomationHost::StopPastProcessorLimit(const Machine& machine) {
  if (!processorLimit_ || !processorLimit_->Look()) return;
  std::cerr << "zizuvu: gave up after " << processorLimit_->Seconds() << " s of processor time, at "
            << static_cast<double>(machine.clock.Now()) / 1e6 << " s of virtual time\n";
  throw ProgramExit{exit_code::kGaveUp};
}

void AutomationHost::StopPastFramesAfterLastKey(const Machine& machine) {
  if (!framesAfterLastKey_ || (player_ && player_->KeysToCome())) return;
  if (++framesPastLastKey_ <= *framesAfterLastKey_) return;
  std::cerr << "zizuvu: gave up after " << *framesAfterLastKey_
            << " play frames past the script's last key, at "
            << static_cast<double>(machine.clock.Now()) / 1e6 << " s of virtual time\n";
  throw ProgramExit{exit_code::kGaveUp};
}

void AutomationHost::Idle(Machine& machine) {
  clock_.SkipToScript(machine);
  // A waiting game passes the same checks, so it too can be ended by a failed output or a limit.
  Sync(machine);
}

void AutomationHost::StopIfAnOutputFailed() const {
  if (actions_.OutputFailed() || trace_.Failed() || speakerLog_.Failed() || wav_.Failed()) {
    throw ProgramExit{exit_code::kOutputFailed};
  }
}

void AutomationHost::OnMoment(Machine& machine, Moment moment) {
  if (moment == Moment::Frame) StopPastFramesAfterLastKey(machine);
  actions_.OnMoment(moment);
  if (trace_.IsOpen() && game_ && (options_.traceMoments >> static_cast<int>(moment) & 1)) {
    Trace(machine, moment);
  }
  if (watcher_ && game_) watcher_(moment, game_->state, machine.clock.Now());
  if (player_) player_->OnMoment(machine, moment);
}

// The high-score table goes into the first line and wherever it can have
// changed: name entry, the save, and any line where it differs from the last
// one written.
void AutomationHost::Trace(Machine& machine, Moment moment) {
  const auto& scores = game_->state.HighScores;
  // An empty tracedScores_ means that no line has been written yet, which forces the table into
  // the first one.
  const bool withScores = !tracedScores_ || moment == Moment::Name || moment == Moment::Saved ||
                          !SameScores(*tracedScores_, scores);
  if (withScores) tracedScores_ = scores;
  trace_.Write(
      line_.Write(game_->state, actions_.StampOf(machine), MomentName(moment), withScores));
  trace_.Write("\n");
}

void AutomationHost::OnSpeaker(std::uint64_t t_us, std::uint32_t divisor) {
  if (speakerLog_.IsOpen()) speakerLog_.Change(t_us, divisor);
  if (wav_.IsOpen()) {
    // Samples up to the change must be made with the old divisor, so rendering comes before the
    // synth is told of the new one.
    RenderSound(t_us);
    synth_->Change(t_us, divisor);
  }
}

void AutomationHost::WriteStdout(std::string_view text) {
  std::cout << text << std::flush;
}

void AutomationHost::RenderSound(std::uint64_t t_us) {
  // Each pass fills at most the 4096 samples of the buffer, and a count of zero means the synth
  // has caught up with t_us. Callers must have checked that the WAV is open, as synth_ exists only
  // then.
  while (const std::size_t count = synth_->Render(t_us, samples_)) {
    wav_.Write(std::span<const std::int16_t>(samples_.data(), count));
  }
}

}  // namespace zizuvu
