#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ProgramProcess.h"
#include "support/Golden.h"

// Seeded demos and games, moment by moment, against tests/golden/trace.tsv:
// the ball, the paddle, the score, the level, the ships and the time of each
// moment. A change to the game's physics or timing shows as the first moment
// and field that differ. The fields are read from the trace and written the
// same way here, so the test does not depend on how the trace spells them.
// ZIZUVU_UPDATE_GOLDEN=DIR writes the runs' file to DIR.

namespace zizuvu::test {
namespace {

struct TraceRun {
  const char* name;
  const char* seed;
  const char* script;
};

const TraceRun kRuns[] = {
    {"demo", "5",
     "wait intro\n"
     "key Space\n"
     "wait demo\n"
     "wait frame 700\n"},
    {"game", "11",
     "wait intro\n"
     "key Space\n"
     "wait title\n"
     "key Space\n"
     "wait serve\n"
     "key Right Right\n"
     "wait frame 120\n"
     "key Left\n"
     "wait frame 100\n"
     "key Esc\n"
     "wait pause\n"
     "key Esc\n"
     "wait lost 2\n"  // the last ship; one was lost before the pause
     "wait title\n"},
    {"fast", "23",
     "wait intro\n"
     "key s\n"
     "wait title\n"
     "key Space\n"
     "wait serve\n"
     "key Left Left Left\n"
     "wait frame 200\n"
     "key Right Right Right Right\n"
     "wait frame 500\n"},
};

const char* const kFields[] = {"frames", "t_us",    "Level",      "Score",   "Ships",
                               "BallX",  "BallY",   "PosX",       "PosY",    "VelX",
                               "VelY",   "PaddleX", "IdleFrames", "DemoMode"};
constexpr std::size_t kFieldCount = std::size(kFields);

using Row = std::vector<std::string>;  // run, moment, then the fields

std::string Text(const Json& value) {
  if (value.type == Json::Type::Bool) return value.boolean ? "true" : "false";
  if (value.type != Json::Type::Number) return "?";
  char text[32];
  std::snprintf(text, sizeof text, "%.17g", value.number);
  return text;
}

std::string Header() {
  std::string line = "run\tmoment";
  for (const char* field : kFields)
    line += std::string("\t") + field;
  return line;
}

std::vector<Row> Moments(const TraceRun& run) {
  ProgramProcess program;
  EXPECT_EQ(program.RunScript(run.script, std::string("--seed ") + run.seed + " --trace t.jsonl"),
            0)
      << run.name << ": " << program.Stderr();
  std::vector<Row> rows;
  for (const Json& moment : program.Trace("t.jsonl")) {
    Row row{run.name, moment["moment"].text};
    for (const char* field : kFields)
      row.push_back(moment.Has(field) ? Text(moment[field]) : "missing");
    rows.push_back(row);
  }
  return rows;
}

std::string Tsv(const std::vector<Row>& rows) {
  std::string text = Header() + "\n";
  for (const Row& row : rows) {
    for (std::size_t i = 0; i < row.size(); ++i)
      text += (i == 0 ? "" : "\t") + row[i];
    text += "\n";
  }
  return text;
}

std::vector<Row> ReadTsv(const std::string& path) {
  std::ifstream in(path);
  std::vector<Row> rows;
  std::string line;
  std::getline(in, line);  // the header
  while (std::getline(in, line)) {
    Row row;
    std::istringstream cells(line);
    for (std::string cell; std::getline(cells, cell, '\t');)
      row.push_back(cell);
    rows.push_back(row);
  }
  return rows;
}

// Where the two first part, or an empty text when they do not.
std::string FirstDifference(const std::vector<Row>& golden, const std::vector<Row>& actual) {
  for (std::size_t i = 0; i < std::max(golden.size(), actual.size()); ++i) {
    if (i >= golden.size()) return "the runs go on past the golden trace at " + actual[i][0];
    const Row& want = golden[i];
    if (i >= actual.size()) return "the runs end before the golden trace's " + want[0];
    const Row& got = actual[i];
    const std::string where = "run " + want[0] + ", moment " + want[1] + " with frames " + want[2] +
                              " (line " + std::to_string(i + 2) + "): ";
    if (got[0] != want[0] || got[1] != want[1])
      return where + "the runs have " + got[0] + " moment " + got[1] + " there";
    for (std::size_t f = 0; f < kFieldCount; ++f) {
      if (got[2 + f] != want[2 + f]) {
        return where + kFields[f] + " is " + got[2 + f] + ", golden " + want[2 + f];
      }
    }
  }
  return "";
}

TEST(GoldenTrace, SeededRunsFollowTheGoldenTraceMomentByMoment) {
  std::vector<Row> actual;
  for (const TraceRun& run : kRuns) {
    const std::vector<Row> rows = Moments(run);
    actual.insert(actual.end(), rows.begin(), rows.end());
  }
  const std::string name = "trace.tsv";
  const std::vector<Row> golden = ReadTsv(GoldenPath(name).string());
  for (const Row& row : golden)
    ASSERT_EQ(row.size(), 2 + kFieldCount) << "a golden line has the wrong number of fields";
  const std::string difference = FirstDifference(golden, actual);
  if (!difference.empty() || UpdatingGolden()) {
    const auto written = WriteGoldenOutput(name, Tsv(actual));
    EXPECT_EQ(difference, "") << "the runs' trace is in " << written.string();
  }
}

}  // namespace
}  // namespace zizuvu::test
