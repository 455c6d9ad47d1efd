#include "host/headless/ReplayProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace zizuvu {
namespace {

using std::chrono::steady_clock;

std::string Pattern() {
  return ::testing::TempDir() + "zizuvu-runner-XXXXXX";
}

// A child that runs `work` in a copy of this process, fed `input`.
ReplayStart WorkStart(std::function<int()> work, std::string_view input = {}) {
  ReplayStart start;
  start.scratchPattern = Pattern();
  start.work = std::move(work);
  start.input = input;
  start.longestAnswer = 4096;
  return start;
}

// A child that runs `program`.
ReplayStart ProgramStart(std::string program) {
  ReplayStart start;
  start.scratchPattern = Pattern();
  start.program = std::move(program);
  start.longestAnswer = 4096;
  return start;
}

ReplayEnd RunToEnd(const ReplayStart& start) {
  ReplayProcess process(start);
  EXPECT_EQ(process.Failed(), ReplayProcess::Failure::None);
  return FeedAndReadToEnd(process, steady_clock::now() + std::chrono::minutes(1), nullptr);
}

// What the work sees: its directory, what it read, whether a file the
// parent left open is open in it.
TEST(ReplayProcess, AWorkRunsInItsScratchDirectoryOnItsInputWithNoOtherFile) {
  const int inherited = open("/dev/null", O_RDONLY);
  ASSERT_GE(inherited, 0);
  const std::string input(200'000, 'k');  // more than a pipe holds
  const ReplayEnd end = RunToEnd(WorkStart(
      [&] {
        std::string read;
        char buffer[4096];
        for (ssize_t got; (got = ::read(0, buffer, sizeof buffer)) > 0;)
          read.append(buffer, static_cast<std::size_t>(got));
        char directory[PATH_MAX];
        const bool closed = fcntl(inherited, F_GETFD) < 0 && errno == EBADF;
        const std::string answer = std::string(getcwd(directory, sizeof directory)) + "\n" +
                                   std::to_string(read == input) + std::to_string(closed);
        return write(1, answer.data(), answer.size()) == static_cast<ssize_t>(answer.size()) ? 3
                                                                                             : 4;
      },
      input));
  close(inherited);
  EXPECT_EQ(end.how, ReplayEnd::How::Answered);
  ASSERT_TRUE(WIFEXITED(end.status));
  EXPECT_EQ(WEXITSTATUS(end.status), 3);
  const std::string directory = end.answer.substr(0, end.answer.find('\n'));
  EXPECT_EQ(directory.substr(0, Pattern().size() - 6), Pattern().substr(0, Pattern().size() - 6));
  EXPECT_EQ(end.answer.substr(end.answer.find('\n') + 1), "11") << "read all, kept no other file";
  EXPECT_FALSE(std::filesystem::exists(directory)) << "the scratch directory is removed";
}

// A program starts with every signal's default handling; a work keeps what
// the program set, such as an ignored SIGXFSZ that makes a write past the
// file size limit fail instead of ending the replay.
TEST(ReplayProcess, AProgramStartsWithDefaultSignalsAndAWorkWithTheProgramsOwn) {
  const std::string script =
      ::testing::TempDir() + "zizuvu-runner-signals-" + std::to_string(getpid());
  {
    std::ofstream out(script);
    out << "#!/bin/sh\ngrep SigIgn /proc/$$/status\n";
  }
  ASSERT_EQ(chmod(script.c_str(), 0755), 0);
  const sighandler_t before = signal(SIGXFSZ, SIG_IGN);
  const ReplayEnd program = RunToEnd(ProgramStart(script));
  const ReplayEnd work = RunToEnd(WorkStart([] {
    struct sigaction now {};
    sigaction(SIGXFSZ, nullptr, &now);
    return now.sa_handler == SIG_IGN ? 0 : 1;
  }));
  signal(SIGXFSZ, before);
  unlink(script.c_str());
  EXPECT_EQ(program.answer, "SigIgn:\t0000000000000000\n");
  ASSERT_TRUE(WIFEXITED(work.status));
  EXPECT_EQ(WEXITSTATUS(work.status), 0);
}

// Watched for its end alone, a child is read once it has ended, whole.
TEST(ReplayProcess, AnAnswerThatFitsInAPipeIsTakenAtTheEnd) {
  ReplayProcess process(WorkStart([] {
    const std::string answer(3000, 'a');
    return write(1, answer.data(), 1000) == 1000 && write(1, answer.data() + 1000, 2000) == 2000
               ? 0
               : 1;
  }));
  ASSERT_EQ(process.Failed(), ReplayProcess::Failure::None);
  pollfd end{process.EndDescriptor(), POLLIN, 0};
  ASSERT_EQ(poll(&end, 1, 60'000), 1);
  process.ReadAnswer();
  const ReplayEnd ended = process.Finish(ReplayEnd::How::Answered);
  EXPECT_EQ(ended.answer, std::string(3000, 'a'));
  ASSERT_TRUE(WIFEXITED(ended.status));
  EXPECT_EQ(WEXITSTATUS(ended.status), 0);
}

TEST(ReplayProcess, SaysWhyItCouldNotStart) {
  ReplayStart nowhere = WorkStart([] { return 0; });
  nowhere.scratchPattern = "/nonexistent/zizuvu-runner-XXXXXX";
  ReplayProcess noDirectory(nowhere);
  EXPECT_EQ(noDirectory.Failed(), ReplayProcess::Failure::NoScratchDirectory);
  EXPECT_EQ(noDirectory.ScratchError(), ENOENT);
  const ReplayEnd noProgram = RunToEnd(ProgramStart("/nonexistent/program"));
  EXPECT_FALSE(noProgram.becameReplay);
  EXPECT_EQ(noProgram.answer, "");
}

// A child still running at its deadline, or once a cutoff has stopped with
// no grace, is killed.
TEST(ReplayProcess, AChildPastItsDeadlineOrCutOffIsKilled) {
  ReplayCutoff cutoff(std::chrono::milliseconds(0));
  cutoff.Stop();
  const struct {
    steady_clock::time_point deadline;
    const ReplayCutoff* cutoff;
    ReplayEnd::How how;
  } cases[] = {
      {steady_clock::now(), nullptr, ReplayEnd::How::PastDeadline},
      {steady_clock::now() + std::chrono::hours(1), &cutoff, ReplayEnd::How::Stopped},
  };
  for (const auto& c : cases) {
    ReplayProcess process(WorkStart([] {
      for (;;)
        pause();
      return 0;
    }));
    ASSERT_EQ(process.Failed(), ReplayProcess::Failure::None);
    const ReplayEnd end = FeedAndReadToEnd(process, c.deadline, c.cutoff);
    EXPECT_EQ(end.how, c.how);
    EXPECT_TRUE(WIFSIGNALED(end.status) && WTERMSIG(end.status) == SIGKILL);
  }
}

}  // namespace
}  // namespace zizuvu
