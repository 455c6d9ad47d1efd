#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

#include "game/Game.h"
#include "game/GameFixture.h"
#include "host/pacing/PacedCore.h"
#include "platform/ExitCodes.h"
#include "platform/Machine.h"
#include "platform/ProgramExit.h"
#include "program/Program.h"

namespace zizuvu {
namespace {

using test::HighScoreDirectory;
using test::TableOf;

constexpr std::uint64_t kSecond = 1'000'000;
// A break must end the run within this much wall time.
constexpr std::uint64_t kPromptly = kSecond / 2;
// Past this much wall time after the signal the run is taken for stuck.
constexpr std::uint64_t kStuck = 20 * kSecond;

// The run went on far past the signal without ending.
struct Stuck {};

// The window's side of the paced core on a wall clock that only waits move:
// a wait passes at once. Like the window, it takes a signal the next time it
// looks at its events, and loses the focus (which pauses the core) the same
// way.
class FakeWindow : public PacedCore::Platform {
 public:
  std::uint64_t wall = kSecond;
  std::optional<std::uint64_t> focusLostAt;
  std::optional<std::uint64_t> signalAt;
  PacedCore* core = nullptr;

  std::uint64_t WallNow() const override { return wall; }
  void Pump(Machine&) override { Look(); }
  void Wait(Machine&, std::uint64_t microseconds) override {
    wall += microseconds;
    Look();
  }
  void WaitWhilePaused(Machine&) override {
    wall += 100'000;
    Look();
  }
  void FeedSoundAndShow(Machine&, std::uint64_t, std::uint64_t) override {}

 private:
  void Look() {
    if (focusLostAt && wall >= *focusLostAt && !core->Paused()) core->SetPaused(true);
    if (!signalAt || wall < *signalAt) return;
    if (!signalTaken_) {
      signalTaken_ = true;
      core->Keys().Break();
    }
    if (wall > *signalAt + kStuck) throw Stuck{};
  }

  bool signalTaken_ = false;
};

// Where in the game the break comes: at the `count`th `moment`, or, with
// `atNextTone`, at the first speaker change after it.
struct BreakCase {
  const char* name;
  bool startsAGame;  // Enter on the title; else the title runs into a demo
  Moment moment;
  int count;
  bool atNextTone;
  bool losesBalls;  // every ball falls at once
  bool pauses;      // Esc in the first frame
};

void PrintTo(const BreakCase& c, std::ostream* out) {
  *out << c.name;
}

class PacedHost : public Host {
 public:
  PacedHost(FakeWindow& window, const BreakCase& c) : core_(window), window_(window), case_(c) {
    window_.core = &core_;
  }

  bool unfocused = false;
  Game* game = nullptr;
  std::string output;
  int moments[kMomentCount] = {};

  void Start(Machine& machine) { core_.Start(machine); }
  void Sync(Machine& machine) override { core_.Sync(machine); }
  void Idle(Machine& machine) override { core_.Idle(machine); }
  void WriteStdout(std::string_view text) override { output += text; }

  void OnSpeaker(std::uint64_t, std::uint32_t) override {
    if (toneDue_) Trigger();
  }

  void OnMoment(Machine& machine, Moment moment) override {
    const int seen = ++moments[static_cast<int>(moment)];
    GameState& s = game->state;
    if (moment == Moment::Intro && case_.moment != Moment::Intro) Type('x', 1);
    if (moment == Moment::Title && case_.startsAGame) Type('\r', 2);
    if (moment == Moment::Level && !s.DemoMode) s.Score = 1;
    if (moment == Moment::Frame && case_.losesBalls) s.PosY = 400;
    if (moment == Moment::Frame && case_.pauses && seen == 1) Type(27, 3);
    if (moment == case_.moment && seen == case_.count && !window_.signalAt) {
      if (case_.atNextTone) {
        toneDue_ = true;
      } else {
        Trigger();
      }
    }
    core_.OnMoment(machine, moment);
  }

 private:
  void Type(std::uint8_t character, int holder) {
    core_.Keys().Press(Key::Char(character), holder, core_.VirtualNow());
    core_.Keys().Release(holder);
  }

  // The player looks away (or not), then the signal comes a little later.
  void Trigger() {
    toneDue_ = false;
    if (unfocused) window_.focusLostAt = window_.wall;
    window_.signalAt = window_.wall + 30'000;
  }

  PacedCore core_;
  FakeWindow& window_;
  const BreakCase& case_;
  bool toneDue_ = false;
};

class PacedBreak : public ::testing::TestWithParam<BreakCase> {};

// SIGTERM, SIGINT and Ctrl+Break end the program at once wherever it is,
// with the window focused or paused for the lost focus: the game is driven
// by the paced core as in the window, on a wall clock that waits move.
TEST_P(PacedBreak, EndsTheProgramAtOnceFocusedOrNot) {
  const BreakCase& c = GetParam();
  for (const bool unfocused : {false, true}) {
    SCOPED_TRACE(unfocused ? "paused for the lost focus" : "focused");
    HighScoreDirectory files(TableOf(0));
    FakeWindow window;
    PacedHost host(window, c);
    host.unfocused = unfocused;
    Machine machine{host, {}, files.Path()};
    Game game{machine, 5};
    host.game = &game;
    host.Start(machine);
    int code = 0;
    try {
      RunProgram(game);
    } catch (const ProgramExit& exit) {
      code = exit.code;
    } catch (const Stuck&) {
      ADD_FAILURE() << "the run did not end";
    }
    ASSERT_TRUE(window.signalAt.has_value()) << "the break's moment never came";
    EXPECT_EQ(code, exit_code::kBreak);
    EXPECT_EQ(host.output, "^C\r\n");
    EXPECT_LE(window.wall - *window.signalAt, kPromptly);
    EXPECT_EQ(window.focusLostAt.has_value(), unfocused);
  }
}

INSTANTIATE_TEST_SUITE_P(
    EveryState, PacedBreak,
    ::testing::Values(BreakCase{"Intro", false, Moment::Intro, 1, false, false, false},
                      BreakCase{"Title", false, Moment::Title, 1, false, false, false},
                      BreakCase{"Demo", false, Moment::Frame, 200, false, false, false},
                      BreakCase{"Play", true, Moment::Frame, 200, false, false, false},
                      BreakCase{"LostBall", true, Moment::Frame, 1, true, true, false},
                      BreakCase{"LevelJingle", true, Moment::Game, 1, true, false, false},
                      BreakCase{"NameEntry", true, Moment::Name, 1, false, true, false},
                      BreakCase{"Pause", true, Moment::Pause, 1, false, false, true}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace zizuvu
