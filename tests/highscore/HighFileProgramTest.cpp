#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "host/ProgramProcess.h"

namespace zizuvu::test {
namespace {

// A file-size limit is a signal's business only until the program starts:
// past it, the save's write fails as a run-time error, the old file stays
// whole and no temporary file is left, instead of the program being killed
// by SIGXFSZ half-way through the save.
TEST(HighFileProgram, ASaveUnderAFileSizeLimitIsARunTimeError) {
  std::string table;  // a table that any score beats
  for (int entry = 0; entry < 10; ++entry)
    table += std::string("\x03Old") + std::string(17, '\0') + std::string(4, '\xFF');
  ProgramProcess run;
  run.WriteFile("HIGH.DAT", table);
  run.WriteFile("keys.txt",
                "wait intro\nkey Space\nwait title\nkey Space\nwait lost 3\nwait name\n"
                "text \"Tester\"\nkey Enter\nwait saved\n");
  const std::string command = "cd '" + run.Dir() +
                              "' && prlimit --fsize=100 '" ZIZUVU_BINARY
                              "' --headless --keys keys.txt --seed 1 > out.txt 2> err.txt";

  const int status = std::system(command.c_str());

  ASSERT_TRUE(WIFEXITED(status)) << "signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  EXPECT_EQ(WEXITSTATUS(status), 27) << run.ReadFile("err.txt");
  EXPECT_EQ(run.ReadFile("out.txt"), "Runtime error 027 at 0C5E:0236.\r\n");
  EXPECT_EQ(run.ReadFile("HIGH.DAT"), table);
  for (const char* name : {"HIGH.DAT", "keys.txt", "out.txt", "err.txt"})
    run.Remove(name);
  EXPECT_TRUE(std::filesystem::is_empty(run.Dir()));
}

}  // namespace
}  // namespace zizuvu::test
