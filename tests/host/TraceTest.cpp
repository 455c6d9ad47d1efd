#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ProgramProcess.h"

namespace zizuvu {
namespace {

using test::Json;
using test::ProgramProcess;

// Three balls lost, a name entered into a table any score beats, the save.
constexpr const char* kGameWithName =
    "wait intro\nkey Space\nwait title\nkey Space\n"
    "wait lost 3\nwait name\ntext \"Tester\"\nkey Enter\nwait saved\nwait title\n";

std::string FirstName(const Json& line) {
  std::string name;
  for (const Json& code : line["HighScores"][0]["Name"].items)
    name += static_cast<char>(code.number);
  return name;
}

class Trace : public testing::Test {
 protected:
  std::vector<Json> RunGame(const std::string& options) {
    run_.WriteFile("HIGH.DAT", test::LowTable());
    EXPECT_EQ(run_.RunScript(kGameWithName, "--seed 1 --trace trace.jsonl " + options), 0)
        << run_.Stderr();
    return run_.Trace("trace.jsonl");
  }

  ProgramProcess run_;
};

TEST_F(Trace, TheHighScoreTableGoesOnlyWhereItCanHaveChanged) {
  const std::vector<Json> trace = RunGame("");
  ASSERT_GT(trace.size(), 100u);
  std::map<std::string, int> withTable;
  for (std::size_t i = 0; i < trace.size(); ++i) {
    const std::string& moment = trace[i]["moment"].text;
    if (i == 0 || moment == "name" || moment == "saved") {
      EXPECT_TRUE(trace[i].Has("HighScores")) << "line " << i;
    }
    if (trace[i].Has("HighScores")) ++withTable[moment];
  }
  // The start, the title where HIGH.DAT has been read, the name being
  // entered (empty, then after each letter of "Tester"), and the save.
  EXPECT_EQ(withTable,
            (std::map<std::string, int>{{"intro", 1}, {"title", 1}, {"name", 7}, {"saved", 1}}));
  for (const Json& line : trace) {
    if (line["moment"].text == "title" && line.Has("HighScores")) {
      EXPECT_EQ(FirstName(line), "Old");
    }
    if (line["moment"].text == "saved") {
      EXPECT_EQ(FirstName(line), "Tester");
    }
  }
}

TEST_F(Trace, TraceMomentsKeepsOnlyTheListedMoments) {
  const std::vector<Json> trace = RunGame("--trace-moments serve,lost,saved");
  std::map<std::string, int> counts;
  for (const Json& line : trace)
    ++counts[line["moment"].text];
  EXPECT_EQ(counts, (std::map<std::string, int>{{"serve", 3}, {"lost", 3}, {"saved", 1}}));
  // Frames are counted whether they are traced or not, and the first line
  // still carries the table.
  EXPECT_GT(trace[1]["frames"].number, 0);
  EXPECT_TRUE(trace.front().Has("HighScores"));
}

// The reals are written as printf's %.17g writes them, so they read back exactly.
TEST_F(Trace, RealsCarrySeventeenSignificantDigits) {
  std::set<std::string> seen;
  for (const Json& line : RunGame("--trace-moments frame")) {
    for (const char* field : {"PosX", "PosY", "VelX", "VelY", "SpeedLimit"}) {
      const std::string& text = line[field].text;
      char printed[64];
      std::snprintf(printed, sizeof printed, "%.17g", std::strtod(text.c_str(), nullptr));
      ASSERT_EQ(text, printed) << field;
      seen.insert(text);
    }
  }
  EXPECT_GT(seen.size(), 100u);
  const bool someLong = std::any_of(seen.begin(), seen.end(),
                                    [](const std::string& text) { return text.size() >= 17; });
  EXPECT_TRUE(someLong) << "no real needed all its digits";
}

}  // namespace
}  // namespace zizuvu
