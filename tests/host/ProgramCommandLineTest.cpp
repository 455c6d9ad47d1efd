#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

#include "ProgramProcess.h"

namespace zizuvu {
namespace {

using test::ProgramProcess;

bool OneLine(const std::string& text) {
  return !text.empty() && text.back() == '\n' && text.find('\n') == text.size() - 1;
}

TEST(ProgramCommandLine, VersionAndHelp) {
  ProgramProcess run;
  EXPECT_EQ(run.Run("--version"), 0);
  EXPECT_TRUE(std::regex_match(run.Stdout(), std::regex("zizuvu [0-9]+\\.[0-9]+\\.[0-9]+\n")))
      << run.Stdout();
  EXPECT_EQ(run.Run("--help"), 0);
  EXPECT_NE(run.Stdout().find("--headless"), std::string::npos);
  EXPECT_NE(run.Stdout().find("--max-seconds"), std::string::npos);
  EXPECT_EQ(run.Stderr(), "");
}

TEST(ProgramCommandLine, ABadOptionValueOrScriptLineStartsNothing) {
  const struct {
    std::string args;
    std::string script;
    std::string message;
  } cases[] = {
      {"--headless --speed 3", "", "zizuvu: unknown option '--speed' (try --help)\n"},
      {"--headless --fps 0", "",
       "zizuvu: bad value '0' for --fps (a whole number 1..100000) (try --help)\n"},
      {"--headless --seed", "", "zizuvu: option --seed needs a value (try --help)\n"},
      {"--headless --keys keys.txt", "wait intro\nkey Spacebar\n",
       "zizuvu: keys.txt line 2: unknown key 'Spacebar'\n"},
      {"--headless --keys keys.txt", "wait intro\n\n\nwait forever\n",
       "zizuvu: keys.txt line 4: unknown moment 'forever'\n"},
      {"--headless --keys missing.txt", "", "zizuvu: cannot read key script 'missing.txt': "},
      {"--headless --keys -", "sleep 10\nsleep soon\n",
       "zizuvu: standard input line 2: bad milliseconds 'soon'\n"},
      {"--headless -C no-such-dir", "", "zizuvu: cannot run in directory 'no-such-dir': "},
      {"--headless --speaker-log no-such-dir/s.log", "wait intro\n",
       "zizuvu: cannot write 'no-such-dir/s.log'\n"},
  };
  for (const auto& c : cases) {
    ProgramProcess run;
    run.WriteFile("keys.txt", c.script);
    const std::string outputs = "--screenshot shot.png --trace trace.jsonl --wav sound.wav ";
    EXPECT_EQ(run.Run(outputs + c.args, c.script), 64) << c.args;
    EXPECT_EQ(run.Stderr().rfind(c.message, 0), 0u) << run.Stderr();
    EXPECT_TRUE(OneLine(run.Stderr())) << run.Stderr();
    EXPECT_EQ(run.Stdout(), "") << c.args;
    for (const char* output : {"shot.png", "trace.jsonl", "sound.wav"}) {
      EXPECT_FALSE(run.Exists(output)) << c.args << ": " << output;
    }
  }
}

TEST(ProgramCommandLine, RunsInTheDirectoryGiven) {
  ProgramProcess run;
  std::filesystem::create_directory(run.PathOf("game"));
  run.WriteFile("game/HIGH.DAT", test::GameHighScoreFile());
  run.WriteFile("game/keys.txt", "wait intro\nstate intro.json\n");
  run.Remove("HIGH.DAT");
  EXPECT_EQ(run.Run("-C game --headless --keys keys.txt --screenshot end.png"), 0) << run.Stderr();
  EXPECT_TRUE(run.Exists("game/intro.json"));
  EXPECT_TRUE(run.Exists("game/end.png"));
  EXPECT_FALSE(run.Exists("end.png"));
}

TEST(ProgramCommandLine, ReadsTheScriptFromStandardInput) {
  ProgramProcess run;
  EXPECT_EQ(run.Run("--headless --keys - --seed 3", "wait intro\nstate intro.json\n"), 0)
      << run.Stderr();
  EXPECT_EQ(run.State("intro.json")["mode"].text, "text");
}

}  // namespace
}  // namespace zizuvu
