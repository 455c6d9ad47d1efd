#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <regex>
#include <set>
#include <string>

#include "ProgramProcess.h"

namespace zizuvu {
namespace {

using test::ProgramProcess;

// A game that loses its three balls, enters a name into a table any score
// beats, saves HIGH.DAT and goes back to the title.
constexpr const char* kGame =
    "wait intro\nkey Space\nwait title\nkey Space\nwait serve\nkey Right Right\n"
    "wait lost 3\nwait name\ntext \"Tester\"\nkey Enter\nwait saved\nwait title\n";

std::set<std::string> FilesIn(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    names.insert(entry.path().filename().string());
  return names;
}

std::string Replace(std::string text, const std::string& pattern, const std::string& with) {
  return std::regex_replace(text, std::regex(pattern), with);
}

// Records kGame once for all the cases.
class Verify : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    ProgramProcess run;
    run.WriteFile("HIGH.DAT", test::LowTable());
    ASSERT_EQ(run.RunScript(kGame, "--seed 3 --record rec.keys --trace trace.jsonl"), 0)
        << run.Stderr();
    recording_ = run.ReadFile("rec.keys");
    score_ = static_cast<int>(run.Trace("trace.jsonl").back()["Score"].number);
  }

  // Writes `text` as `name` and verifies it; the exit code.
  int VerifyText(const std::string& name, const std::string& text,
                 const std::string& options = "") {
    run_.WriteFile(name, text);
    return run_.Run("--verify " + options + " " + name);
  }

  static inline std::string recording_;
  static inline int score_ = 0;
  ProgramProcess run_;
};

TEST_F(Verify, TheRecordingCarriesItsStartAndEnd) {
  EXPECT_TRUE(
      recording_.starts_with("# zizuvu key recording: replay with zizuvu --headless "
                             "--seed 3 --keys FILE\n# version "))
      << recording_;
  std::string hex;
  for (const char ch : test::LowTable()) {
    const char* digits = "0123456789abcdef";
    hex += digits[static_cast<std::uint8_t>(ch) >> 4];
    hex += digits[static_cast<std::uint8_t>(ch) & 15];
  }
  EXPECT_NE(recording_.find("\n# seed 3\n# fps 120\n# high-dat " + hex + "\n"), std::string::npos)
      << recording_;
  EXPECT_TRUE(
      std::regex_search(recording_, std::regex("\nquit\n# score " + std::to_string(score_) +
                                               "\n# time-us [0-9]+\n# digest [0-9a-f]{16}\n$")))
      << recording_;
  EXPECT_GT(score_, 0);
}

TEST_F(Verify, AGoodRecordingMatchesAndTheUsersFilesStayAsTheyWere) {
  // The user's own table differs from the recorded one, and a picture the
  // recording asks for would land outside the scratch directory.
  const std::string recording =
      Replace(recording_, "\nquit\n", "\nshot \"" + run_.PathOf("taken.png") + "\"\nquit\n");
  run_.WriteFile("rec.keys", recording);
  const std::set<std::string> before = FilesIn(run_.Dir());
  ASSERT_EQ(run_.Run("--verify rec.keys"), 0) << run_.Stdout() << run_.Stderr();
  EXPECT_TRUE(std::regex_match(
      run_.Stdout(),
      std::regex("rec\\.keys: ok score " + std::to_string(score_) + " time [0-9]+\\.[0-9]{6} s\n")))
      << run_.Stdout();
  EXPECT_EQ(run_.ReadFile("HIGH.DAT"), test::GameHighScoreFile());
  EXPECT_EQ(FilesIn(run_.Dir()), before);
}

TEST_F(Verify, TheRecordingStillReplaysAsAKeyScript) {
  run_.WriteFile("HIGH.DAT", test::LowTable());
  run_.WriteFile("rec.keys", recording_);
  EXPECT_EQ(run_.Run("--headless --seed 3 --keys rec.keys --screenshot end.png"), 0)
      << run_.Stderr();
  EXPECT_EQ(run_.ReadFile("HIGH.DAT").substr(0, 7), "\x06Tester");
}

struct BadCase {
  const char* name;
  std::function<std::string(const std::string&)> edit;
  int code;
  const char* line;  // the verdict after "bad.keys: ", as a regular expression
};

void PrintTo(const BadCase& c, std::ostream* out) {
  *out << c.name;
}

class VerifyBad : public Verify, public testing::WithParamInterface<BadCase> {};

TEST_P(VerifyBad, GetsOneLineAndItsExitCode) {
  const BadCase& c = GetParam();
  EXPECT_EQ(VerifyText("bad.keys", c.edit(recording_)), c.code) << run_.Stdout();
  EXPECT_TRUE(
      std::regex_match(run_.Stdout(), std::regex(std::string("bad\\.keys: ") + c.line + "\n")))
      << run_.Stdout();
  EXPECT_EQ(run_.Stderr(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VerifyBad,
    testing::Values(
        BadCase{"EditedToAHigherScore",
                [](const std::string& r) { return Replace(r, "# score [0-9]+", "# score 9999"); },
                1, "mismatch score: recorded 9999, replayed [0-9]+"},
        BadCase{"EditedDigest",
                [](const std::string& r) {
                  return Replace(r, "# digest [0-9a-f]+", "# digest 0123456789abcdef");
                },
                1, "mismatch digest: recorded 0123456789abcdef, replayed [0-9a-f]{16}"},
        BadCase{"EditedToAnEarlierEnd",
                [](const std::string& r) { return Replace(r, "# time-us [0-9]+", "# time-us 5"); },
                1, "mismatch time: recorded 0\\.000005 s, the replay gave up after [0-9.]+ s"},
        BadCase{"EditedName",
                [](const std::string& r) { return Replace(r, "key T e s", "key B e s"); }, 1,
                "mismatch digest: recorded [0-9a-f]{16}, replayed [0-9a-f]{16}"},
        BadCase{"TruncatedInTheKeys",
                [](const std::string& r) { return r.substr(0, r.find("quit") - 3); }, 1,
                "mismatch end: no final score, time or digest \\(the file is cut short\\)"},
        BadCase{"TruncatedInTheHighDatLine",
                [](const std::string& r) { return r.substr(0, r.find("# high-dat") + 30); }, 1,
                "mismatch start: the seed, frame rate or HIGH\\.DAT line is damaged"},
        BadCase{"OldFormatWithoutCheckLines",
                [](const std::string& r) {
                  return Replace(Replace(r, "\n# [a-z-]+ [^\n]*", ""), "\n# [a-z-]+ [^\n]*", "");
                },
                1, "mismatch version: none recorded \\(a recording without check lines\\)"},
        BadCase{
            "FromAnotherVersion",
            [](const std::string& r) { return Replace(r, "# version [^\n]+", "# version 0.1"); }, 1,
            "mismatch version: recorded by 0\\.1, this is [0-9.]+"},
        BadCase{"Empty", [](const std::string&) { return std::string(); }, 64,
                "not a recording: the file is empty"},
        BadCase{
            "Binary",
            [](const std::string& r) { return r.substr(0, 100) + std::string("\0\x01\x02", 3); },
            64, "not a recording: binary data, not a key script"},
        BadCase{"AKeyScriptThatIsNoRecording",
                [](const std::string&) { return std::string(kGame); }, 64,
                "not a recording: no recording header line"}),
    [](const testing::TestParamInfo<BadCase>& row) { return std::string(row.param.name); });

TEST_F(Verify, ManyFilesGetTheirLinesInOrderAndTheWorstExitCode) {
  run_.WriteFile("good.keys", recording_);
  run_.WriteFile("edited.keys", Replace(recording_, "# score [0-9]+", "# score 9999"));
  run_.WriteFile("empty.keys", "");
  run_.WriteFile("other.keys", Replace(recording_, "# version [^\n]+", "# version 0.1"));
  EXPECT_EQ(run_.Run("--verify -j 2 good.keys edited.keys good.keys other.keys"), 1);
  EXPECT_TRUE(std::regex_match(run_.Stdout(), std::regex("good\\.keys: ok [^\n]*\n"
                                                         "edited\\.keys: mismatch score[^\n]*\n"
                                                         "good\\.keys: ok [^\n]*\n"
                                                         "other\\.keys: mismatch version[^\n]*\n")))
      << run_.Stdout();
  EXPECT_EQ(run_.Run("--verify good.keys empty.keys edited.keys missing.keys ."), 64);
  EXPECT_TRUE(std::regex_match(run_.Stdout(),
                               std::regex("good\\.keys: ok [^\n]*\n"
                                          "empty\\.keys: not a recording: the file is empty\n"
                                          "edited\\.keys: mismatch score[^\n]*\n"
                                          "missing\\.keys: not a recording: cannot read it: "
                                          "No such file or directory\n"
                                          "\\.: not a recording: not a regular file\n")))
      << run_.Stdout();
}

TEST_F(Verify, TheHeadlessProgramVerifiesAndRecordsToo) {
  run_.WriteFile("rec.keys", recording_);
  EXPECT_EQ(run_.RunProgram(ZIZUVU_HEADLESS_BINARY, "--verify rec.keys"), 0) << run_.Stdout();
  run_.WriteFile("HIGH.DAT", test::LowTable());
  run_.WriteFile("keys.txt", kGame);
  // Every headless option works without --headless; window options do not.
  ASSERT_EQ(run_.RunProgram(ZIZUVU_HEADLESS_BINARY,
                            "--seed 3 --keys keys.txt --record again.keys --trace t.jsonl "
                            "--trace-moments saved"),
            0)
      << run_.Stderr();
  EXPECT_EQ(run_.ReadFile("again.keys"), recording_);
  EXPECT_TRUE(std::regex_match(run_.ReadFile("t.jsonl"),
                               std::regex("\\{[^\n]*\"moment\":\"saved\"[^\n]*\n")))
      << run_.ReadFile("t.jsonl");
  EXPECT_EQ(run_.RunProgram(ZIZUVU_HEADLESS_BINARY, "--seed 3 --keys keys.txt --fullscreen"), 64);
}

}  // namespace
}  // namespace zizuvu
