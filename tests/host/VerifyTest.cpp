#include <gtest/gtest.h>
#include <signal.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "ProgramProcess.h"

namespace zizuvu {
namespace {

using test::ProgramProcess;

// A game that loses its three balls, enters a name into a table any score
// beats, saves HIGH.DAT and goes back to the title.
constexpr const char* kGame =
    "wait intro\nkey Space\nwait title\nkey Space\nwait serve\nkey Right Right\n"
    "wait lost 3\nwait name\ntext \"Tester\"\nkey Enter\nwait saved\nwait title\n";

// Lists one level only, by name without the path. A set makes two listings comparable whatever
// order the directory gives its entries in.
std::set<std::string> FilesIn(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    names.insert(entry.path().filename().string());
  return names;
}

// Replaces every match, and `with` may refer to groups as $1. A pattern that matches nothing
// returns the text unchanged, so when the recording's format changes, the patterns in the tests
// must change with it.
std::string Replace(std::string text, const std::string& pattern, const std::string& with) {
  return std::regex_replace(text, std::regex(pattern), with);
}

// A recording with the start lines of `made` that claims a day of the demo
// played flat out: its replay runs until its processor time is spent.
std::string ADayFlatOut(const std::string& made) {
  // Keeps everything up to and including the line break of the high-dat line, which is the last of
  // the start lines, and drops the recorded keys and end lines.
  const std::string start = made.substr(0, made.find('\n', made.find("# high-dat")) + 1);
  return Replace(start, "# fps [0-9]+", "# fps 100000") +
         "key Space\nsleep 86400000\nquit\n# score 0\n# time-us 86400000000\n"
         "# digest 0000000000000000\n";
}

// The processes whose parent is `pid`.
std::vector<pid_t> ChildrenOf(pid_t pid) {
  // Linux lists here the children started by one thread; with the process id used as thread id
  // that is the main thread. If the process has already gone, the file cannot be opened and the
  // result is empty.
  std::ifstream in("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
  std::vector<pid_t> children;
  for (pid_t child; in >> child;)
    children.push_back(child);
  return children;
}

// Records kGame once for all the cases.
class Verify : public testing::Test {
 protected:
  // Googletest calls this once for each suite, so it runs again for VerifyBad, which inherits it.
  // The seed and the table are fixed, so the recording is the same each time.
  static void SetUpTestSuite() {
    ProgramProcess run;
    run.WriteFile("HIGH.DAT", test::LowTable());
    ASSERT_EQ(run.RunScript(kGame, "--seed 3 --record rec.keys --trace trace.jsonl"), 0)
        << run.Stderr();
    recording_ = run.ReadFile("rec.keys");
    // The score is taken from the last line of the trace and not from the recording, so that the
    // recording's own score line can be checked against it.
    score_ = static_cast<int>(run.Trace("trace.jsonl").back()["Score"].number);
  }

  // Writes `text` as `name` and verifies it; the exit code.
  int VerifyText(const std::string& name, const std::string& text,
                 const std::string& options = "") {
    run_.WriteFile(name, text);
    return run_.Run("--verify " + options + " " + name);
  }

  // Static because googletest makes a new fixture object for every test. Tests edit copies and
  // leave these two as they are.
  static inline std::string recording_;
  static inline int score_ = 0;
  ProgramProcess run_;
};

TEST_F(Verify, TheRecordingCarriesItsStartAndEnd) {
  EXPECT_TRUE(
      recording_.starts_with("# zizuvu key recording: replay with zizuvu --headless "
                             "--seed 3 --keys FILE\n# format 1\n# version "))
      << recording_;
  EXPECT_NE(
      recording_.find("\n# seed 3\n# fps 120\n# high-dat " + test::Hex(test::LowTable()) + "\n"),
      std::string::npos)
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
  // Taken after rec.keys has been written, so that any difference later comes from the
  // verification, be it the picture or a leftover file.
  const std::set<std::string> before = FilesIn(run_.Dir());
  ASSERT_EQ(run_.Run("--verify rec.keys"), 0) << run_.Stdout() << run_.Stderr();
  EXPECT_TRUE(std::regex_match(
      run_.Stdout(),
      std::regex("rec\\.keys: ok score " + std::to_string(score_) + " time [0-9]+\\.[0-9]{6} s\n")))
      << run_.Stdout();
  // The test wrote no HIGH.DAT, so this is the one the directory began with; neither the recorded
  // table nor the replay's save may replace it.
  EXPECT_EQ(run_.ReadFile("HIGH.DAT"), test::GameHighScoreFile());
  EXPECT_EQ(FilesIn(run_.Dir()), before);
}

// A run at a practice pace records the same game as one at the full pace,
// with a line that says the pace; --verify reports it.
TEST_F(Verify, APaceIsNotedAndReportedAndChangesNothingElse) {
  ProgramProcess run;
  run.WriteFile("HIGH.DAT", test::LowTable());
  ASSERT_EQ(run.RunScript(kGame, "--seed 3 --pace 60 --record paced.keys"), 0) << run.Stderr();
  const std::string paced = run.ReadFile("paced.keys");
  // The group $1 puts the table line back and the pace line follows it. Comparing the whole text
  // shows that key times, score, end time and digest are the same as at the full pace.
  EXPECT_EQ(paced, Replace(recording_, "\n(# high-dat [0-9a-f]+\n)", "\n$1# pace 60\n"));
  ASSERT_EQ(VerifyText("paced.keys", paced), 0) << run_.Stdout();
  EXPECT_TRUE(std::regex_match(run_.Stdout(),
                               std::regex("paced\\.keys: ok score " + std::to_string(score_) +
                                          " time [0-9]+\\.[0-9]{6} s pace 60\n")))
      << run_.Stdout();
}

TEST_F(Verify, TheRecordingStillReplaysAsAKeyScript) {
  run_.WriteFile("HIGH.DAT", test::LowTable());
  run_.WriteFile("rec.keys", recording_);
  EXPECT_EQ(run_.Run("--headless --seed 3 --keys rec.keys --screenshot end.png"), 0)
      << run_.Stderr();
  // The table starts with the first name, stored as a length byte and its letters: 6 and "Tester",
  // seven bytes. The escape ends before the T only because T is no hexadecimal digit; a name
  // starting with A to F would need a split literal.
  EXPECT_EQ(run_.ReadFile("HIGH.DAT").substr(0, 7), "\x06Tester");
}

// One way to spoil a good recording. `edit` gets the recording and returns the text to verify;
// `name` also becomes part of the test's name, so it must be unique and made of letters and digits
// only.
struct BadCase {
  const char* name;
  std::function<std::string(const std::string&)> edit;
  int code;
  const char* line;  // the verdict after "bad.keys: ", as a regular expression
};

// Googletest finds this by the type's namespace and uses it to show the parameter by its name
// instead of as raw bytes.
void PrintTo(const BadCase& c, std::ostream* out) {
  *out << c.name;
}

class VerifyBad : public Verify, public testing::WithParamInterface<BadCase> {};

TEST_P(VerifyBad, GetsOneLineAndItsExitCode) {
  const BadCase& c = GetParam();
  EXPECT_EQ(VerifyText("bad.keys", c.edit(recording_)), c.code) << run_.Stdout();
  // The match has to cover the whole output, so a second line or a missing line break fails too.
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
                1,
                "mismatch time: recorded 0\\.000005 s, the replay gave up at its limit of virtual "
                "time after 1\\.[0-9]+ s"},
        BadCase{"WithoutTheKeysItNeeds",
                [](const std::string& r) {
                  return r.substr(0, r.find("\nat ") + 1) + "wait saved\n" +
                         r.substr(r.find("# score"));
                },
                1,
                "mismatch time: recorded [0-9.]+ s, the replay gave up waiting for a key that "
                "the recording never types after [0-9.]+ s"},
        BadCase{"EditedName",
                [](const std::string& r) { return Replace(r, "key T e s", "key B e s"); }, 1,
                "mismatch digest: recorded [0-9a-f]{16}, replayed [0-9a-f]{16}"},
        BadCase{"TruncatedInTheKeys",
                [](const std::string& r) { return r.substr(0, r.find("quit") - 3); }, 1,
                "mismatch end: no final score, time or digest \\(the file is cut short\\)"},
        BadCase{"AHighDatLineOfTwoTables",
                [](const std::string& r) {
                  const std::string table = test::Hex(test::LowTable());
                  return Replace(r, "# high-dat " + table, "# high-dat " + table + table);
                },
                1, "mismatch start: the seed, frame rate or HIGH\\.DAT line is damaged"},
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
        BadCase{"OfAFormatThisProgramDoesNotRead",
                [](const std::string& r) { return Replace(r, "\n# format 1\n", "\n# format 2\n"); },
                64, "not a recording: format '2', this program reads format 1"},
        BadCase{"NamingALongFormat",
                [](const std::string& r) {
                  return Replace(r, "\n# format 1\n",
                                 "\n# format " + std::string(5000, 'x') + "\n");
                },
                64, "not a recording: format 'x{40}'\\.\\.\\., this program reads format 1"},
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

// Recordings were written without a format line before they named their
// format; they are of the first.
TEST_F(Verify, ARecordingWithoutAFormatLineVerifies) {
  const std::string before = Replace(recording_, "\n# format 1\n", "\n");
  ASSERT_NE(before, recording_);
  EXPECT_EQ(VerifyText("before.keys", before), 0) << run_.Stdout();
  EXPECT_TRUE(std::regex_match(run_.Stdout(), std::regex("before\\.keys: ok [^\n]*\n")))
      << run_.Stdout();
}

// Two replays may run at once, yet the lines must follow the order of the arguments, with a file
// named twice reported twice.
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
  // A file that cannot be verified does not stop the ones after it, and the 1 of edited.keys does
  // not lower the 64 already earned by empty.keys. The last argument is the directory itself.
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
  // The recording contains the starting table, so again.keys can equal the suite's recording only
  // if this run starts from the same one.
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

// Each rate gets a directory of its own, since a game saves HIGH.DAT and the next recording would
// otherwise start from a changed table.
TEST_F(Verify, RecordingsVerifyAtEveryFrameRate) {
  for (const char* fps : {"0", "60", "100000"}) {
    ProgramProcess run;
    run.WriteFile("HIGH.DAT", test::LowTable());
    ASSERT_EQ(run.RunScript(kGame, std::string("--seed 3 --record rec.keys --fps ") + fps), 0)
        << run.Stderr();
    EXPECT_EQ(run.Run("--verify rec.keys"), 0) << fps << ": " << run.Stdout();
    EXPECT_TRUE(std::regex_match(run.Stdout(), std::regex("rec\\.keys: ok [^\n]*\n")))
        << fps << ": " << run.Stdout();
  }
}

TEST_F(Verify, ALongerHighDatIsRecordedAsTheTableTheGameReads) {
  ProgramProcess run;
  // The game reads only the table at the front. The search below includes the line break after the
  // table's digits, so a recording that also held the 300 extra bytes would not match.
  run.WriteFile("HIGH.DAT", test::LowTable() + std::string(300, 'x'));
  ASSERT_EQ(run.RunScript(kGame, "--seed 3 --record rec.keys"), 0) << run.Stderr();
  EXPECT_NE(run.ReadFile("rec.keys").find("\n# high-dat " + test::Hex(test::LowTable()) + "\n"),
            std::string::npos)
      << run.ReadFile("rec.keys");
  EXPECT_EQ(run.Run("--verify rec.keys"), 0) << run.Stdout();
}

TEST_F(Verify, ARecordingLargerThanAKeyScriptMayBeIsNoRecording) {
  run_.WriteFile("large.keys", recording_);
  // One byte over the limit, 16777217 in all. The added bytes read as zeros, yet the verdict must
  // name the size and not call the file binary.
  std::filesystem::resize_file(run_.PathOf("large.keys"), 16 * 1024 * 1024 + 1);
  EXPECT_EQ(run_.Run("--verify large.keys"), 64);
  EXPECT_EQ(run_.Stdout(), "large.keys: not a recording: larger than 16 MiB\n");
}

// What the user asked to see is lost when standard output cannot take it:
// the program says so and ends with 74, whichever program prints what.
TEST_F(Verify, AFullStandardOutputIsAnError) {
  run_.WriteFile("rec.keys", recording_);
  const struct {
    const char* program;
    const char* args;
  } cases[] = {
      {ZIZUVU_BINARY, "--verify rec.keys"},
      {ZIZUVU_HEADLESS_BINARY, "--verify -j 1 rec.keys rec.keys"},
      {ZIZUVU_BINARY, "--help"},
      {ZIZUVU_HEADLESS_BINARY, "--help"},
      {ZIZUVU_BINARY, "--version"},
  };
  for (const auto& c : cases) {
    // Every write to /dev/full fails with ENOSPC, as on a full disk, and the message carries the
    // system's text for that error.
    EXPECT_EQ(run_.RunProgramInto("/dev/full", c.program, c.args), 74) << c.program << c.args;
    EXPECT_EQ(run_.Stderr(), "zizuvu: cannot write to standard output: No space left on device\n")
        << c.program << c.args;
  }
  EXPECT_EQ(FilesIn(run_.Dir()), (std::set<std::string>{"HIGH.DAT", "rec.keys"}));
}

// Stopped by a signal, --verify ends its replays, removes their scratch
// directories and ends as the break key does.
TEST_F(Verify, AStoppedVerificationLeavesNothingBehind) {
  using namespace std::chrono_literals;
  // Named twice and run with -j 2, the day-long recording keeps two replays busy at once, long
  // enough for the signal to reach them at work.
  run_.WriteFile("day.keys", ADayFlatOut(recording_));
  const std::string scratch = run_.PathOf("tmp");
  std::filesystem::create_directory(scratch);
  for (const int signal : {SIGTERM, SIGINT}) {
    // TMPDIR sends the replays' scratch directories to a place of the test's own, where it can
    // count them.
    test::ChildProcess verify({ZIZUVU_BINARY, "--verify", "-j", "2", "day.keys", "day.keys"},
                              {"TMPDIR=" + scratch}, run_.Dir(), run_.PathOf("verdicts"));
    std::vector<pid_t> replays;
    // Waits until both replays and both directories exist; a signal sent sooner could find nothing
    // to clean up, and the test would prove nothing. The last list of process ids stays in
    // `replays` for the check below.
    ASSERT_TRUE(test::WaitFor(
        [&] {
          replays = ChildrenOf(verify.Pid());
          return replays.size() == 2 && FilesIn(scratch).size() == 2;
        },
        60s))
        << "the replays did not start";
    verify.Signal(signal);
    EXPECT_EQ(verify.Wait(60s), 255) << signal;
    EXPECT_EQ(FilesIn(scratch), std::set<std::string>{}) << signal;
    for (const pid_t replay : replays) {
      // Signal 0 is not delivered; the call only tells whether the process still exists.
      if (kill(replay, 0) == 0) {
        ADD_FAILURE() << "replay " << replay << " still runs";
        // Ends a replay that was left over, so that a failed test does not keep the processor
        // busy.
        kill(replay, SIGKILL);
      }
    }
    // The next signal starts with an empty directory even if this one left something, since the
    // wait above counts exactly two entries.
    std::filesystem::remove_all(scratch);
    std::filesystem::create_directory(scratch);
  }
}

}  // namespace
}  // namespace zizuvu
