#include "hall/HallRecordings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "host/ScratchDirectory.h"
#include "host/replay/ScratchRoot.h"

namespace zizuvu::test {

std::string NamedGameScript(const std::string& name) {
  std::ifstream file(ZIZUVU_SOURCE_DIR "/tests/hall/fixtures/named-game.keys");
  std::stringstream script;
  script << file.rdbuf();
  std::string text = script.str();
  const std::string placeholder = "NAME";
  // Only the first NAME is replaced; a fixture that is missing or lacks it makes replace throw
  // std::out_of_range.
  text.replace(text.find(placeholder), placeholder.size(), name);
  return text;
}

std::string RecordingOf(const std::string& script) {
  ProgramProcess program;
  program.WriteFile("HIGH.DAT", LowTable());
  EXPECT_EQ(program.RunScript(script, "--seed 7 --record game.keys"), 0) << program.Stderr();
  return program.ReadFile("game.keys");
}

ReplayReport ReplayHere(const std::string& text) {
  const InScratchDirectory scratch;
  return ReplayGames(text);
}

ReplayLimits AsTheServer(ReplayLimits limits) {
  EXPECT_EQ(PrepareScratchRoot(), "");
  EXPECT_TRUE(FindReplayUser(limits.user));
  return limits;
}

}  // namespace zizuvu::test
