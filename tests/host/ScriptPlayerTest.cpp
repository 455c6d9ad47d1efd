#include "host/keys/ScriptPlayer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Machine.h"
#include "support/HeadlessHost.h"

namespace zizuvu {
namespace {

struct Recorder : ScriptPlayer::Actions {
  std::vector<std::string> done;
  void Shot(Machine& machine, const std::string& file) override {
    done.push_back("shot " + file + " @" + std::to_string(machine.clock.Now()));
  }
  void State(Machine& machine, const std::string& file) override {
    done.push_back("state " + file + " @" + std::to_string(machine.clock.Now()));
  }
  void Quit(Machine& machine) override {
    done.push_back("quit @" + std::to_string(machine.clock.Now()));
  }
  // The keys told as typed, one string a call.
  std::vector<std::string> typed;
  void Typed(Machine&, std::span<const Key> keys) override {
    std::string text;
    for (const Key key : keys)
      text += static_cast<char>(key.character);
    typed.push_back(text);
  }
};

struct ScriptPlayback : ::testing::Test {
  void Load(std::string_view text) {
    KeyScript script;
    ScriptError error;
    ASSERT_TRUE(ParseKeyScript(text, script, error)) << error.message;
    player = std::make_unique<ScriptPlayer>(std::move(script), actions);
  }
  // Takes the keys out, so a second call shows just those typed since.
  std::string Typed() {
    std::string keys;
    while (machine.keyboard.HasKey())
      keys += static_cast<char>(machine.keyboard.Take());
    return keys;
  }

  // The order counts: the machine is built on the host and the player is handed the actions, so
  // the player is destroyed first and the host last.
  HeadlessHost host;
  Machine machine{host};
  Recorder actions;
  std::unique_ptr<ScriptPlayer> player;
};

TEST_F(ScriptPlayback, TypesAtOnceAndHoldsAtAWaitUntilTheMomentComesOftenEnough) {
  Load("key a\nwait frame 3\nkey b\nshot x.png\nwait title\n");
  player->OnTime(machine);
  EXPECT_EQ(Typed(), "a");
  EXPECT_EQ(player->Waiting(), "moment frame (script line 2)");
  EXPECT_FALSE(player->WakeTime());

  player->OnMoment(machine, Moment::Frame);
  player->OnMoment(machine, Moment::Title);  // not the moment waited for
  player->OnMoment(machine, Moment::Frame);
  player->OnTime(machine);
  EXPECT_EQ(Typed(), "");
  // Two frames have counted so far; the title did not, and OnTime does not end a wait for a
  // moment. The third frame comes at time 7, as the shot's stamp shows.
  machine.clock.Spend(7);
  player->OnMoment(machine, Moment::Frame);
  EXPECT_EQ(Typed(), "b");
  EXPECT_EQ(actions.done, std::vector<std::string>{"shot x.png @7"});
  EXPECT_EQ(player->Waiting(), "moment title (script line 5)");
  // The title moment that came before this wait began does not count.
  EXPECT_FALSE(player->Ended());

  player->OnMoment(machine, Moment::Title);
  EXPECT_TRUE(player->Ended());
  EXPECT_EQ(actions.done.back(), "quit @7");
}

TEST_F(ScriptPlayback, SleepCountsFromItsStartAndAtFromTheBeginningOfTheRun) {
  Load("sleep 2\nstate a.json\nat 1500\nstate b.json\nsleep 0\nstate c.json\nquit\nkey z\n");
  machine.clock.Spend(100);
  player->OnTime(machine);
  ASSERT_TRUE(player->WakeTime());
  // The sleep began at 100 and 2 ms are 2000 microseconds: 100 + 2000 = 2100.
  EXPECT_EQ(*player->WakeTime(), 2100u);
  EXPECT_EQ(player->Waiting(), "sleep 2 (script line 1)");

  machine.clock.AdvanceTo(2099);
  player->OnTime(machine);
  EXPECT_TRUE(actions.done.empty());

  // Time that jumps past a wait ends it where the clock is; a wait for a
  // time already gone ends at once.
  machine.clock.AdvanceTo(2500);
  player->OnTime(machine);
  EXPECT_EQ(actions.done, (std::vector<std::string>{"state a.json @2500", "state b.json @2500",
                                                    "state c.json @2500", "quit @2500"}));
  EXPECT_TRUE(player->Ended());
  EXPECT_EQ(Typed(), "");  // nothing after quit
}

TEST_F(ScriptPlayback, KeysPastAFullBufferAreDroppedAndNotToldAsTyped) {
  Load("key a b c d e f g h i j\nkey k l m n o p q r\nsleep 1\nkey s\n");
  player->OnTime(machine);
  EXPECT_EQ(actions.typed, (std::vector<std::string>{"abcdefghij", "klmno"}));
  EXPECT_EQ(Typed(), "abcdefghijklmno");
  machine.clock.Spend(1000);
  player->OnTime(machine);
  EXPECT_EQ(actions.typed.back(), "s");
}

TEST_F(ScriptPlayback, BreakPressesCtrlBreak) {
  // The sleep holds the script after the break, so the run has not ended when the keyboard is
  // looked at.
  Load("break\nsleep 1\n");
  player->OnTime(machine);
  EXPECT_TRUE(machine.keyboard.BreakPending());
}

TEST_F(ScriptPlayback, AScriptThatRunsOutEndsTheRun) {
  Load("# nothing to do\n");
  player->OnTime(machine);
  EXPECT_TRUE(player->Ended());
  EXPECT_EQ(actions.done, std::vector<std::string>{"quit @0"});
}

}  // namespace
}  // namespace zizuvu
