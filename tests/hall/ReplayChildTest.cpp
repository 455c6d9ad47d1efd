#include <fcntl.h>
#include <grp.h>
#include <linux/landlock.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "hall/HallRecordings.h"
#include "host/headless/ReplayCutoff.h"
#include "host/recording/RecordingChecks.h"
#include "host/replay/Confinement.h"
#include "host/replay/Landlock.h"
#include "host/replay/ReplayChild.h"
#include "host/replay/ReportCheck.h"

namespace zizuvu {
namespace {

const std::string kChild = ZIZUVU_REPLAY_PROGRAM;

TEST(ReplayInChild, TellsWhatTheReplayInThisProcessTells) {
  const std::string text = test::RecordingOf(test::NamedGameScript("Esc\x1b"));
  const ReplayReport here = test::ReplayHere(text);
  const ChildReplay there = ReplayInChild(kChild, text, test::AsTheServer());
  ASSERT_FALSE(there.unavailable);
  EXPECT_EQ(there.fault, "");
  EXPECT_EQ(there.report.verdict.kind, here.verdict.kind);
  EXPECT_EQ(there.report.verdict.text, here.verdict.text);
  ASSERT_EQ(there.report.games.size(), 1u);
  EXPECT_EQ(there.report.games[0].name, "Esc\x1b");
  EXPECT_EQ(there.report.games[0].score, here.games[0].score);
  EXPECT_EQ(there.report.games[0].endUs, here.games[0].endUs);
  EXPECT_EQ(there.report.ownRecording, here.ownRecording);
}

TEST(ReplayInChild, RefusesWhatIsNoRecording) {
  for (const std::string& text : {std::string("\x7f"
                                              "ELF\x02\x01\x01",
                                              7),
                                  std::string(), std::string((1 << 20) + 1, 'a')}) {
    const ChildReplay replay = ReplayInChild(kChild, text, test::AsTheServer());
    EXPECT_FALSE(replay.unavailable);
    EXPECT_EQ(replay.report.verdict.kind, Verdict::Kind::NotARecording)
        << replay.report.verdict.text;
  }
}

TEST(ReplayInChild, AChildPastItsWallClockLimitIsEndedAndSaysSo) {
  const ChildReplay replay = ReplayInChild(kChild, test::RecordingOf(test::NamedGameScript("Al")),
                                           test::AsTheServer({.wallSeconds = 0.001}));
  EXPECT_EQ(replay.report.verdict.kind, Verdict::Kind::Mismatch);
  EXPECT_EQ(replay.report.field, "replay");
  EXPECT_NE(replay.report.verdict.text.find("wall-clock"), std::string::npos);
}

TEST(ReplayInChild, NoProgramToStartIsUnavailable) {
  EXPECT_TRUE(
      ReplayInChild("/nonexistent/zizuvu-replay", "# zizuvu key recording\n", test::AsTheServer())
          .unavailable);
}

// A replaying program left from another version answers in the same words;
// its games are never taken, whatever it says they were.
TEST(ReplayInChild, AProgramOfAnotherVersionIsRefusedNamingBoth) {
  const std::string program =
      ::testing::TempDir() + "zizuvu-replay-old-" + std::to_string(getpid());
  {
    std::ofstream script(program);
    script << "#!/bin/sh\ncat >/dev/null\necho 'replay 0.9.0'\necho 'verdict 0 - ok score 9 time 1 "
              "s'\necho 'game 99999 17 0 1000 -'\n";
  }
  ASSERT_EQ(chmod(program.c_str(), 0755), 0);
  const ChildReplay replay =
      ReplayInChild(program, test::RecordingOf(test::NamedGameScript("Al")), test::AsTheServer());
  unlink(program.c_str());
  ASSERT_FALSE(replay.unavailable);
  EXPECT_EQ(replay.report.verdict.kind, Verdict::Kind::Mismatch);
  EXPECT_EQ(replay.report.field, "replay");
  EXPECT_TRUE(replay.report.games.empty());
  EXPECT_NE(replay.report.verdict.text.find("version 0.9.0, not " + std::string(ProgramVersion())),
            std::string::npos)
      << replay.report.verdict.text;
}

// A few hundred bytes that claim a day of the title and the demo flat out,
// after one key at the intro: cheap to send, and without a limit on what
// follows the last key, half a minute of processor time to replay.
std::string DayAfterOneKey() {
  return "# zizuvu key recording\n# version " + std::string(ProgramVersion()) +
         "\n# seed 1\n# fps 0\n# high-dat " + test::Hex(test::LowTable()) +
         "\nat 100000\nkey Space\nat 86400000000\nquit\n# score 0\n# time-us 86400000000\n"
         "# digest 0000000000000000\n";
}

TEST(ReplayInChild, ARecordingThatPlaysOnPastItsLastKeyLongerThanAGameIsCutShort) {
  const ChildReplay replay = ReplayInChild(kChild, DayAfterOneKey(), test::AsTheServer());
  ASSERT_FALSE(replay.unavailable);
  EXPECT_EQ(replay.report.verdict.kind, Verdict::Kind::Mismatch);
  EXPECT_EQ(replay.report.field, "time");
  // Ended by its frames after the last key, not by its processor time.
  EXPECT_NE(replay.report.verdict.text.find("300000 play frames after the last key"),
            std::string::npos)
      << replay.report.verdict.text;
  EXPECT_GT(replay.processorSeconds, 0);
}

TEST(ReplayInChild, ACutoffEndsWhatRunsPastItsGraceAndLetsTheRestFinish) {
  const std::string sleeper =
      ::testing::TempDir() + "zizuvu-replay-sleeps-" + std::to_string(getpid());
  {
    std::ofstream script(sleeper);
    script << "#!/bin/sh\nexec sleep 60\n";
  }
  ASSERT_EQ(chmod(sleeper.c_str(), 0755), 0);
  const std::string game = test::RecordingOf(test::NamedGameScript("Al"));
  const struct {
    const std::string& program;
    std::chrono::milliseconds grace;
    bool stopped;
  } cases[] = {
      {sleeper, std::chrono::milliseconds(0), true},
      {kChild, std::chrono::minutes(1), false},
  };
  for (const auto& c : cases) {
    ReplayCutoff cutoff(c.grace);
    cutoff.Stop();
    const ChildReplay replay = ReplayInChild(c.program, game, test::AsTheServer(), &cutoff);
    EXPECT_FALSE(replay.unavailable);
    EXPECT_EQ(replay.stopped, c.stopped) << c.program;
    if (!c.stopped) {
      EXPECT_EQ(replay.report.verdict.kind, Verdict::Kind::Ok);
    }
  }
  unlink(sleeper.c_str());
}

TEST(ReplayInChild, NeverReplaysAsRoot) {
  if (geteuid() != 0) GTEST_SKIP() << "the tests do not run as root";
  EXPECT_TRUE(ReplayInChild(kChild, "", {}).unavailable);
  const ChildReplay replay = ReplayInChild(kChild, "", test::AsTheServer());
  EXPECT_FALSE(replay.unavailable);
  EXPECT_EQ(replay.report.verdict.kind, Verdict::Kind::NotARecording);
}

// A stand-in for the replaying program that reads its input and tells what
// `report` says, after "replay VERSION" and "recording SUM", and before the
// keys such a report owes.
std::string ForgedReplayer(const std::string& report, std::uint64_t sum) {
  const std::string program =
      ::testing::TempDir() + "zizuvu-replay-forged-" + std::to_string(getpid());
  std::ofstream script(program);
  script << "#!/bin/sh\ncat >/dev/null\n"
         << "printf 'replay %s\\nrecording %s\\n' '" << ProgramVersion() << "' " << sum << "\n"
         << "printf '" << report
         << "'\n"
         // A run that replayed the same comes with the replay's own keys.
         << "printf '" << (report.starts_with("verdict 0") ? "keys 7\\n# keys\\n" : "keys 0\\n")
         << "'\n";
  script.close();
  EXPECT_EQ(chmod(program.c_str(), 0755), 0);
  return program;
}

// The server stores only what a replay can have told: a report that cannot
// be true is the server's fault, and none of its games is taken.
TEST(ReplayInChild, AReportThatCannotBeTrueIsRefused) {
  const std::string text = test::RecordingOf(test::NamedGameScript("Al"));
  const std::uint64_t span = ReadChecks(text).end->t_us;
  const std::string ok = "verdict 0 - ok\\n";
  auto game = [](std::uint64_t start, std::uint64_t end, const std::string& rest = "6 1",
                 const std::string& speed = "normal") {
    return "game " + rest + " " + std::to_string(start) + " " + std::to_string(end) + " " + speed +
           " -\\n";
  };
  auto clear = [](int level, std::uint64_t serve, std::uint64_t brick) {
    return "clear " + std::to_string(level) + " " + std::to_string(serve) + " " +
           std::to_string(brick) + "\\n";
  };
  const std::uint64_t sum = RecordingSum(text);
  const struct {
    std::string what, report;
    std::uint64_t sum;
  } forged[] = {
      {"another recording's sum", ok + game(1, 2), sum + 1},
      {"games of a mismatch", "verdict 1 score mismatch score\\n" + game(1, 2), sum},
      {"a game past the recording's end", ok + game(1, span + 1), sum},
      {"a game that ends before it begins", ok + game(5, 4), sum},
      {"games that overlap", ok + game(1, 3'000'000) + game(2'000'000, 4'000'000), sum},
      {"a negative score", ok + game(1, 2, "-5 1"), sum},
      {"a name longer than the table's", ok + "game 6 1 1 2 normal " + std::string(42, 'a') + "\\n",
       sum},
      {"games of different speeds",
       ok + game(1, 2'000'000) + game(3'000'000, 4'000'000, "6 1", "fast"), sum},
      {"a fast game of a run whose intro's key was not S", ok + game(1, span, "6 1", "fast"), sum},
      {"a level cleared that is not the first", ok + game(1, span, "6 2") + clear(2, 10, 1'000'000),
       sum},
      {"levels cleared out of order",
       ok + game(1, span, "80 3") + clear(2, 10, 1'000'000) + clear(1, 1'000'000, 2'000'000), sum},
      {"a level cleared before its game began",
       ok + game(100, span, "40 2") + clear(1, 10, 1'000'000), sum},
      {"a level cleared after its game ended",
       ok + game(1, 2'000'000, "40 2") + clear(1, 10, 2'000'001), sum},
      {"a level cleared faster than its bricks can fall",
       ok + game(1, span, "40 2") + clear(1, 10, 200'000), sum},
      {"a game whose level is not the one after those it cleared",
       ok + game(1, span, "40 1") + clear(1, 10, 1'000'000), sum},
      {"more games than the time holds",
       ok +
           [&] {
             std::string games;
             for (std::uint64_t t = 0; t + 2 <= span; t += 10'000)
               games += game(t + 1, t + 2);
             return games;
           }(),
       sum},
  };
  for (const auto& report : forged) {
    const std::string program = ForgedReplayer(report.report, report.sum);
    const ChildReplay replay = ReplayInChild(program, text, test::AsTheServer());
    unlink(program.c_str());
    EXPECT_FALSE(replay.unavailable) << report.what;
    EXPECT_NE(replay.fault, "") << report.what;
    EXPECT_TRUE(replay.report.games.empty()) << report.what;
    EXPECT_EQ(replay.report.field, "replay") << report.what;
  }
  // The same stand-in with a report that can be true is believed: the
  // checks above refuse what is wrong with each, not every stand-in.
  const std::string program = ForgedReplayer(ok + game(1, span), sum);
  const ChildReplay believed = ReplayInChild(program, text, test::AsTheServer());
  unlink(program.c_str());
  EXPECT_EQ(believed.fault, "");
  EXPECT_EQ(believed.report.games.size(), 1u);
  // And so is a level cleared as a game can clear it.
  const std::string clearing =
      ForgedReplayer(ok + game(1, span, "40 2") + clear(1, 10, 1'000'000), sum);
  const ChildReplay cleared = ReplayInChild(clearing, text, test::AsTheServer());
  unlink(clearing.c_str());
  EXPECT_EQ(cleared.fault, "");
  ASSERT_EQ(cleared.report.games.size(), 1u);
  ASSERT_EQ(cleared.report.games[0].clears.size(), 1u);
  EXPECT_EQ(cleared.report.games[0].clears[0].brickUs, 1'000'000u);
  // As is a game past level 1 that tells no level cleared, as the replaying
  // programs of older versions tell them.
  const std::string older = ForgedReplayer(ok + game(1, span, "80 3"), sum);
  const ChildReplay told = ReplayInChild(older, text, test::AsTheServer());
  unlink(older.c_str());
  EXPECT_EQ(told.fault, "");
  EXPECT_EQ(told.report.games.size(), 1u);
}

// The identifier of a process whose parent is `parent` once it runs the
// replay behind its system-call filter; 0 when none does before the deadline.
pid_t ConfinedChildOf(pid_t parent) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < deadline) {
    std::ifstream children("/proc/" + std::to_string(parent) + "/task/" + std::to_string(parent) +
                           "/children");
    pid_t child = 0;
    if (children >> child) {
      std::ifstream status("/proc/" + std::to_string(child) + "/status");
      for (std::string line; std::getline(status, line);) {
        if (line == "Seccomp:\t2") return child;
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return 0;
}

// Whether `pid` has read `bytes` before the deadline: a replay that has its
// whole recording can no longer end on its own at the end of a cut input.
bool HasRead(pid_t pid, std::size_t bytes) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < deadline) {
    std::ifstream io("/proc/" + std::to_string(pid) + "/io");
    for (std::string field; io >> field;) {
      std::size_t read = 0;
      if (field == "rchar:" && io >> read && read >= bytes) return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

// A server killed in the middle of a replay takes the replay with it. A
// process of the test stands for the server, under a reaper that sees how
// the replay ended.
TEST(ReplayInChild, AKilledServerTakesItsReplayWithIt) {
  const std::string recording = test::RecordingOf(test::NamedGameScript("Al"));
  std::string text = recording.substr(0, recording.find("\nat ") + 1);
  // A key each ten seconds for days: the replay runs until it is killed.
  for (int second = 10; second < 300'000; second += 10)
    text += "at " + std::to_string(second) + "000000\nkey Right\n";
  text += "# score 0\n# time-us 300000000000\n# digest 0000000000000000\n";
  const ReplayLimits limits = test::AsTheServer();
  const pid_t reaper = fork();
  if (reaper == 0) {
    if (prctl(PR_SET_CHILD_SUBREAPER, 1) != 0) _exit(10);
    const pid_t server = fork();
    if (server == 0) {
      ReplayInChild(kChild, text, limits);
      _exit(0);
    }
    const pid_t replay = ConfinedChildOf(server);
    if (replay == 0 || !HasRead(replay, text.size())) _exit(11);
    kill(server, SIGKILL);
    waitpid(server, nullptr, 0);
    int status = 0;
    if (waitpid(replay, &status, 0) != replay) _exit(12);
    _exit(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL ? 0 : 13);
  }
  int status = 0;
  ASSERT_EQ(waitpid(reaper, &status, 0), reaper);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0)
      << "10: no reaper, 11: no confined replay seen reading its recording, 12: not reaped, "
         "13: the replay did not end by SIGKILL";
}

bool KernelHasLandlock() {
  return LandlockAbi() >= 1;
}

// In a child: confined to a scratch directory, it may make files there and
// open none elsewhere. The exit code tells which step failed.
TEST(ConfineReplay, KeepsTheReplayInsideItsDirectory) {
  if (!KernelHasLandlock()) GTEST_SKIP() << "this kernel has no Landlock";
  char directory[] = "/tmp/zizuvu-confine-XXXXXX";
  ASSERT_NE(mkdtemp(directory), nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    // ConfineReplay is given no directory, so the scratch directory has to be entered first. The
    // child leaves by _exit, which skips the exit handlers and stream buffers copied from the test
    // process.
    if (chdir(directory) != 0 || !ConfineReplay(5, std::size_t{1} << 30)) _exit(10);
    const int inside = open("HIGH.DAT", O_CREAT | O_WRONLY, 0600);
    if (inside < 0 || write(inside, "x", 1) != 1) _exit(11);
    // Any user may normally read this file, so a refusal here comes from the confinement and not
    // from file permissions.
    if (open("/etc/passwd", O_RDONLY) >= 0) _exit(12);
    if (open("/tmp/zizuvu-confine-escape", O_CREAT | O_WRONLY, 0600) >= 0) _exit(13);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  unlink((std::string(directory) + "/HIGH.DAT").c_str());
  rmdir(directory);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// In a child: with its resources limited, the replay can start no process,
// neither by fork nor by posix_spawn. Root is never held to that limit, so
// root's child becomes "nobody" first, as the server's replays do.
TEST(ConfineReplay, LetsTheReplayStartNoProcess) {
  // The child's exit code: 0, or the step that went wrong.
  const std::vector<std::string> steps = {"",
                                          "becoming nobody failed",
                                          "limiting failed",
                                          "fork made a process",
                                          "fork failed, but not for the limit",
                                          "posix_spawn made a process",
                                          "posix_spawn failed, but not for the limit"};
  constexpr uid_t kNobody = 65534;
  char directory[] = "/tmp/zizuvu-confine-XXXXXX";
  ASSERT_NE(mkdtemp(directory), nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    if (geteuid() == 0 && (chown(directory, kNobody, kNobody) != 0 || setgroups(0, nullptr) != 0 ||
                           setgid(kNobody) != 0 || setuid(kNobody) != 0)) {
      _exit(1);
    }
    if (chdir(directory) != 0 || !LimitResources(5, std::size_t{1} << 30)) _exit(2);
    const pid_t forked = fork();
    if (forked == 0) _exit(0);
    if (forked > 0) _exit(3);
    if (errno != EAGAIN) _exit(4);
    char program[] = "/bin/true";
    char* const arguments[] = {program, nullptr};
    pid_t spawned = 0;
    const int error = posix_spawn(&spawned, program, nullptr, nullptr, arguments, environ);
    if (error == 0) _exit(5);
    if (error != EAGAIN) _exit(6);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  rmdir(directory);
  ASSERT_TRUE(WIFEXITED(status));
  const auto code = static_cast<std::size_t>(WEXITSTATUS(status));
  EXPECT_EQ(code < steps.size() ? steps[code] : "exit code " + std::to_string(code), "");
}

}  // namespace
}  // namespace zizuvu
