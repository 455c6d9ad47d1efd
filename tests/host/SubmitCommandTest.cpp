#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HttpStub.h"
#include "ProgramProcess.h"
#include "host/options/ExitCodes.h"

namespace zizuvu {
namespace {

using test::HttpStub;
using test::JsonResponse;
using test::ProgramProcess;
using test::StubRequest;

// A hall that takes recordings holding "good" and refuses the others.
std::string Judge(const StubRequest& request) {
  if (request.body.find("good") != std::string::npos) {
    return JsonResponse(201, R"({"id":17,"score":1234,"rank":3,"board":100,"url":"/runs/17"})");
  }
  return JsonResponse(422, R"({"error":"mismatch","field":"score",)"
                           R"("message":"mismatch score: recorded 10, replayed 20"})");
}

TEST(SubmitCommand, PrintsALineForEachFileInOrderAndExitsByTheWorst) {
  HttpStub stub(Judge);
  ASSERT_GT(stub.Port(), 0);
  ProgramProcess run;
  run.WriteFile("a.keys", "# good one\n");
  run.WriteFile("b.keys", "# bad one\n");
  run.WriteFile("big.keys", "# good\n" + std::string(1024 * 1024, '#'));
  const std::string page = stub.Url() + "/runs/17";

  EXPECT_EQ(run.Run("--submit " + stub.Url() + "/ a.keys"), exit_code::kSuccess) << run.Stderr();
  EXPECT_EQ(run.Stdout(), "a.keys: rank 3 of the board, score 1234 (" + page + ")\n");

  EXPECT_EQ(run.Run("--submit " + stub.Url() + " a.keys b.keys big.keys a.keys"),
            exit_code::kRefused);
  EXPECT_EQ(run.Stdout(), "a.keys: rank 3 of the board, score 1234 (" + page +
                              ")\n"
                              "b.keys: refused: mismatch score: recorded 10, replayed 20\n"
                              "big.keys: not sent: larger than the hall's limit of 1 MiB\n"
                              "a.keys: rank 3 of the board, score 1234 (" +
                              page + ")\n");

  EXPECT_EQ(run.Run("--submit " + stub.Url() + " b.keys missing.keys a.keys"), exit_code::kNoInput);
  EXPECT_NE(run.Stdout().find("\nmissing.keys: cannot read it: No such file or directory\na.keys: "
                              "rank 3"),
            std::string::npos)
      << run.Stdout();

  // What the hall got: the files sent, whole, and nothing of the big one.
  const auto requests = stub.Requests();
  ASSERT_EQ(requests.size(), 6u);
  EXPECT_EQ(requests[0].body, "# good one\n");
  EXPECT_EQ(requests[2].body, "# bad one\n");
}

TEST(SubmitCommand, AHallThatCannotBeReachedEndsWithCode69) {
  std::string gone;
  {
    HttpStub stub(Judge);
    gone = stub.Url();
  }
  ProgramProcess run;
  run.WriteFile("a.keys", "# good one\n");
  run.WriteFile("b.keys", "# good two\n");
  EXPECT_EQ(run.Run("--submit " + gone + " a.keys b.keys"), exit_code::kUnavailable);
  EXPECT_TRUE(run.Stdout().starts_with("a.keys: cannot reach " + gone + ": ")) << run.Stdout();
  EXPECT_NE(run.Stdout().find("\nb.keys: not sent: the hall of fame could not take the files "
                              "before\n"),
            std::string::npos)
      << run.Stdout();

  HttpStub busy([](const StubRequest&) {
    return JsonResponse(503, R"({"error":"unavailable","message":"replay queue full"})");
  });
  EXPECT_EQ(run.Run("--submit " + busy.Url() + " a.keys"), exit_code::kUnavailable);
  EXPECT_EQ(run.Stdout(), "a.keys: not taken now: replay queue full\n");
}

TEST(SubmitCommand, ABadCommandLineSendsNothing) {
  HttpStub stub(Judge);
  ProgramProcess run;
  run.WriteFile("a.keys", "# good one\n");
  const std::vector<std::string> commandLines = {"--submit ftp://127.0.0.1/ a.keys",
                                                 "--submit " + stub.Url(), "--submit",
                                                 "--headless --submit " + stub.Url() + " a.keys"};
  for (const std::string& args : commandLines) {
    SCOPED_TRACE(args);
    EXPECT_EQ(run.Run(args), exit_code::kUsage);
    EXPECT_EQ(run.Stdout(), "");
    EXPECT_NE(run.Stderr().find("(try --help)"), std::string::npos) << run.Stderr();
  }
  // zizuvu-headless has no HTTP client: it refuses --submit as every run of it is headless.
  EXPECT_EQ(run.RunProgram(ZIZUVU_HEADLESS_BINARY, "--submit " + stub.Url() + " a.keys"),
            exit_code::kUsage);
  EXPECT_TRUE(stub.Requests().empty());
}

}  // namespace
}  // namespace zizuvu
