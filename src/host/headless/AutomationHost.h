#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "game/GameState.h"
#include "host/headless/ProcessorTimeLimit.h"
#include "host/headless/SpeakerLogWriter.h"
#include "host/headless/WavWriter.h"
#include "host/keys/KeyScript.h"
#include "host/keys/ScriptPlayer.h"
#include "host/media/SpeakerSynth.h"
#include "host/media/StateJson.h"
#include "host/options/Options.h"
#include "host/output/KeyRecorder.h"
#include "host/output/ScriptActions.h"
#include "host/pacing/AutomationClock.h"
#include "host/start/RunStart.h"
#include "platform/Host.h"

namespace zizuvu {

struct Game;

// The --headless host: no window, no sound device, and a virtual clock that
// runs as fast as the machine allows. A key script types the keys; the host
// writes the speaker log, the WAV, the trace and the recording as the run
// goes, screenshots and states when the script asks, and gives up after
// --max-seconds of virtual time (exit_code::kGaveUp). An output that cannot
// be written ends the run at the next pacing point or wait
// (exit_code::kOutputFailed).
class AutomationHost : public Host {
 public:
  // `start` is the run's seed (for a recording) and key script. Without a
  // script nothing is typed and the run goes on until the program ends or
  // the time limit passes.
  AutomationHost(const Options& options, RunStart start);
  ~AutomationHost() override;

  // Opens the streamed outputs; false with `error` naming the file, and none
  // of them left behind.
  bool OpenOutputs(std::string& error);

  // From now on the run may spend `seconds` of processor time; past that it
  // gives up (exit_code::kGaveUp), which SpentProcessorTime then tells.
  void LimitProcessorTime(double seconds);
  bool SpentProcessorTime() const { return processorLimit_ && processorLimit_->Spent(); }

  // From the script's last key on, the run may play `frames` more play
  // frames; past that it gives up (exit_code::kGaveUp), which
  // PlayedPastLastKey then tells.
  void LimitFramesAfterLastKey(std::uint64_t frames) { framesAfterLastKey_ = frames; }
  bool PlayedPastLastKey() const {
    return framesAfterLastKey_ && framesPastLastKey_ > *framesAfterLastKey_;
  }

  // Called at every moment of the game, with its state and virtual time.
  using MomentWatcher = std::function<void(Moment, const GameState&, std::uint64_t t_us)>;
  void WatchMoments(MomentWatcher watcher) { watcher_ = std::move(watcher); }

  // Keeps in memory a recording of its own from `start`: the keys the script
  // types as they go into the keyboard, at their virtual times, and the end
  // that Finish writes. RecordedText gives it.
  void KeepRecording(const RecordingStart& start);
  const std::string& RecordedText() const { return recorder_.KeptText(); }

  // RunGame's two looks at the game.
  void Start(Game& game);
  int Finish(Game& game, int exitCode);

  void Sync(Machine& machine) override;
  void Idle(Machine& machine) override;
  void OnMoment(Machine& machine, Moment moment) override;
  void OnSpeaker(std::uint64_t t_us, std::uint32_t divisor) override;
  void WriteStdout(std::string_view text) override;

 private:
  void StopIfAnOutputFailed() const;
  void StopPastProcessorLimit(const Machine& machine);
  void StopPastFramesAfterLastKey(const Machine& machine);
  void RenderSound(std::uint64_t t_us);
  void Trace(Machine& machine, Moment moment);

  const Options& options_;
  std::uint32_t seed_;
  ScriptActions actions_;
  std::unique_ptr<ScriptPlayer> player_;
  AutomationClock clock_;
  std::optional<ProcessorTimeLimit> processorLimit_;
  std::optional<std::uint64_t> framesAfterLastKey_;
  std::uint64_t framesPastLastKey_ = 0;
  Game* game_ = nullptr;
  MomentWatcher watcher_;

  SpeakerLogWriter speakerLog_;
  OutputFile trace_;
  StateLine line_;  // the trace line being written
  // The high-score table as the trace last wrote it.
  std::optional<std::array<HighScoreEntry, 12>> tracedScores_;
  KeyRecorder recorder_;
  WavWriter wav_;
  std::optional<SpeakerSynth> synth_;  // made only for --wav: its tables take a while
  std::array<std::int16_t, 4096> samples_{};
};

}  // namespace zizuvu
