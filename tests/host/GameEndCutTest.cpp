#include "host/output/GameEndCut.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "ProgramProcess.h"
#include "game/Game.h"
#include "game/GameFixture.h"
#include "host/output/KeyRecorder.h"
#include "host/pacing/PacedCore.h"
#include "host/recording/RecordingChecks.h"
#include "platform/ExitCodes.h"
#include "platform/Machine.h"
#include "platform/ProgramExit.h"
#include "program/Program.h"

namespace zizuvu {
namespace {

using test::HighScoreDirectory;
using test::TableOf;

constexpr Key kLeft = Key::Extended(0x4B);
constexpr std::uint32_t kSeed = 21;

TEST(GameEndCut, OnlyAGameThatReturnsToTheTitleIsCut) {
  struct Case {
    const char* name;
    std::vector<Moment> moments;
    bool cut;
  };
  const Case cases[] = {
      {"a game ends", {Moment::Title, Moment::Game, Moment::Level, Moment::Title}, true},
      {"a demo ends", {Moment::Title, Moment::Demo, Moment::Level, Moment::Title}, false},
      {"a game goes on", {Moment::Title, Moment::Game, Moment::Level, Moment::Lost}, false},
      {"the first title", {Moment::Intro, Moment::Title}, false},
      {"a demo after a game", {Moment::Game, Moment::Title, Moment::Demo, Moment::Title}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HighScoreDirectory files(TableOf(0));
    test::ProgramRun run(files);
    KeyRecorder recorder;
    recorder.KeepText();
    recorder.Start({"1", 0, 120, std::nullopt});
    GameEndCut cut(recorder);
    for (const Moment moment : c.moments)
      cut.OnMoment(moment);
    const auto text = cut.AtEvents(run.game);
    EXPECT_EQ(text.has_value(), c.cut);
    EXPECT_FALSE(cut.AtEvents(run.game).has_value()) << "one cut for each game";
  }
}

// The window's side of the paced core on a wall clock that only waits move:
// where it would take its events it asks the cut, as the window does.
class FakeWindow : public PacedCore::Platform {
 public:
  GameEndCut* cut = nullptr;
  const Game* game = nullptr;
  std::vector<std::string> cuts;

  std::uint64_t WallNow() const override { return wall_; }
  void Pump(Machine&) override { TakeEvents(); }
  void Wait(Machine&, std::uint64_t microseconds) override {
    wall_ += microseconds;
    TakeEvents();
  }
  void WaitWhilePaused(Machine&) override { wall_ += 100'000; }
  void FeedSoundAndShow(Machine&, std::uint64_t, std::uint64_t) override {}

 private:
  void TakeEvents() {
    if (auto text = cut->AtEvents(*game)) cuts.push_back(std::move(*text));
  }

  std::uint64_t wall_ = 1'000'000;
};

// A player who starts a game at the title, lets every ball fall by holding
// the paddle to the left, enters a name, then starts another game and
// breaks off in it. The keys go through the paced core into the recorder.
class Player : public Host, private KeyQueue::Listener {
 public:
  Player(FakeWindow& window, KeyRecorder& recorder, GameEndCut& cut)
      : window_(window), recorder_(recorder), cut_(cut), core_(window) {
    core_.SetListener(this);
  }

  Game* game = nullptr;
  long long firstScore = -1;

  void Start(Machine& machine) { core_.Start(machine); }
  void Sync(Machine& machine) override { core_.Sync(machine); }
  void Idle(Machine& machine) override { core_.Idle(machine); }
  void WriteStdout(std::string_view) override {}
  void OnSpeaker(std::uint64_t, std::uint32_t) override {}

  void OnMoment(Machine& machine, Moment moment) override {
    cut_.OnMoment(moment);
    switch (moment) {
      case Moment::Intro:
        Type(Key::Char('x'));
        break;
      case Moment::Title:
        if (++titles_ == 2) firstScore = game->state.Score;
        if (titles_ <= 2) Type(Key::Char('\r'));
        break;
      case Moment::Serve:
        core_.Keys().Press(kLeft, 1, core_.VirtualNow());
        break;
      case Moment::Lost:
        core_.Keys().Release(1);
        break;
      case Moment::Name:
        if (++names_ > 1) break;
        Type(Key::Char('A'));
        Type(Key::Char('\r'));
        break;
      case Moment::Frame:
        if (titles_ == 2 && ++framesAfter_ == 100) core_.Keys().Break();
        break;
      default:
        break;
    }
    core_.OnMoment(machine, moment);
  }

 private:
  void Type(Key key) { core_.Keys().Type(key); }
  void Keys(std::uint64_t t_us, std::span<const Key> keys) override {
    recorder_.Keys(t_us, keys.data(), static_cast<int>(keys.size()));
  }
  void Break(std::uint64_t t_us) override { recorder_.Break(t_us); }
  void Shot(Machine&, std::uint64_t) override {}

  FakeWindow& window_;
  KeyRecorder& recorder_;
  GameEndCut& cut_;
  PacedCore core_;
  int titles_ = 0;
  int names_ = 0;
  int framesAfter_ = 0;
};

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// A session played on as the window plays it, with the game that ended cut
// out of its recording at its end: the real --verify replays the cut to the
// same end, though the session went on into another game.
TEST(GameEndCut, TheCutOfASessionThatGoesOnVerifies) {
  // Every score enters this table, so the game asks for a name.
  HighScoreDirectory files(TableOf(-1));
  const std::string table = ReadBytes(files.File().string());
  KeyRecorder recorder;
  recorder.KeepText();
  recorder.Start({std::string(ProgramVersion()), kSeed, 120, table});
  GameEndCut cut(recorder);
  FakeWindow window;
  Player player(window, recorder, cut);
  Machine machine{player, {}, files.Path()};
  Game game{machine, kSeed};
  window.cut = &cut;
  window.game = &game;
  player.game = &game;
  player.Start(machine);
  int code = -1;
  try {
    RunProgram(game);
  } catch (const ProgramExit& exit) {
    code = exit.code;
  }
  EXPECT_EQ(code, exit_code::kBreak) << "the second game is broken off";
  ASSERT_EQ(window.cuts.size(), 1u) << "one game ended";
  const std::string& text = window.cuts[0];
  EXPECT_NE(text.find("key Enter"), std::string::npos) << text;
  EXPECT_NE(text.find("key A"), std::string::npos) << "the name entered is in it\n" << text;
  ASSERT_TRUE(ReadChecks(text).end.has_value()) << text;
  EXPECT_EQ(ReadChecks(text).end->score, player.firstScore);
  EXPECT_EQ(text.find("break"), std::string::npos) << "nothing of the second game\n" << text;

  test::ProgramProcess run;
  run.WriteFile("game.keys", text);
  EXPECT_EQ(run.Run("--verify game.keys"), 0) << run.Stdout() << text;
  EXPECT_EQ(run.Stdout().rfind("game.keys: ok score " + std::to_string(player.firstScore) + " ", 0),
            0u)
      << run.Stdout();
}

}  // namespace
}  // namespace zizuvu
