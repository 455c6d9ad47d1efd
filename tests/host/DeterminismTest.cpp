/*
 * Runs the program as a process of its own and compares what it writes. The first test runs each
 * script twice with one seed and wants the same exit code, error text and files, byte for byte.
 * The second changes only the seed and wants the demo levels to vary, so that the sameness cannot
 * come from a seed that is ignored.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "ProgramProcess.h"

namespace zizuvu {
namespace {

using test::ProgramProcess;

// A game with some play, then the title left alone until a random demo level
// has been played a while.
constexpr const char* kScript =
    "wait intro\n"
    "key s\n"
    "wait title\n"
    "key Space\n"
    "wait serve\n"
    "key Left Left\n"
    "wait frame 200\n"
    "key Esc\n"
    "wait pause\n"
    "shot paused.png\n"
    "key Esc\n"
    "wait frame 100\n"
    "state game.json\n"
    "break\n";

// No key follows the one for the intro, so the title screen is left to start a demo by itself.
constexpr const char* kDemoScript =
    "wait intro\n"
    "key Space\n"
    "wait demo\n"
    "wait frame 300\n"
    "state demo.json\n"
    "shot demo.png\n";

// These names repeat those in kOutputArgs; an output added there is compared only if it is added
// here too.
const char* const kOutputs[] = {"end.png", "trace.jsonl", "speaker.log", "sound.wav"};
constexpr const char* kOutputArgs =
    " --screenshot end.png --trace trace.jsonl --speaker-log speaker.log --wav sound.wav";

TEST(Determinism, TheSameScriptAndSeedGiveTheSameBytes) {
  for (const char* script : {kScript, kDemoScript}) {
    ProgramProcess first;
    ProgramProcess second;
    const int code = first.RunScript(script, std::string("--seed 1234") + kOutputArgs);
    // Only equality is asked for, because the first script ends with a break and the demo script
    // does not.
    EXPECT_EQ(second.RunScript(script, std::string("--seed 1234") + kOutputArgs), code);
    EXPECT_EQ(first.Stderr(), second.Stderr());
    for (const char* output : kOutputs) {
      ASSERT_TRUE(first.Exists(output)) << output;
      EXPECT_TRUE(first.ReadFile(output) == second.ReadFile(output)) << output;
      // Two empty files would be equal as well and prove nothing.
      EXPECT_GT(first.ReadFile(output).size(), 0u) << output;
    }
    // Each script writes just two of these, so both runs must first agree on which ones exist.
    for (const char* output : {"paused.png", "game.json", "demo.json", "demo.png"}) {
      EXPECT_EQ(first.Exists(output), second.Exists(output)) << output;
      if (first.Exists(output)) {
        EXPECT_TRUE(first.ReadFile(output) == second.ReadFile(output)) << output;
      }
    }
  }
}

TEST(Determinism, TheSeedChoosesTheDemoLevels) {
  std::set<double> levels;
  for (const char* seed : {"1", "2", "3", "4", "5"}) {
    ProgramProcess run;
    ASSERT_EQ(run.RunScript(kDemoScript, std::string("--seed ") + seed), 0) << run.Stderr();
    const auto demo = run.State("demo.json");
    EXPECT_TRUE(demo["DemoMode"].boolean);
    levels.insert(demo["Level"].number);
  }
  // Some seeds may share a level; two different levels among the five runs are enough.
  EXPECT_GT(levels.size(), 1u);
}

}  // namespace
}  // namespace zizuvu
