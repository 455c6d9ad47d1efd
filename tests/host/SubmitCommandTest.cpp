#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <utility>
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
    // Rank, score and url reappear in the line printed for the file. The url is only a path, which
    // the program has to join to the address it was given.
    return JsonResponse(201, R"({"id":17,"score":1234,"rank":3,"board":100,"url":"/runs/17"})");
  }
  return JsonResponse(422, R"({"error":"mismatch","field":"score",)"
                           R"("message":"mismatch score: recorded 10, replayed 20"})");
}

// The environment of a run whose home is a folder of the run's own, so that
// no test reads or writes the settings and the player key of whoever runs it.
std::string OwnHome(const ProgramProcess& run) {
  return "HOME='" + run.PathOf("home") + "' XDG_CONFIG_HOME= XDG_DATA_HOME=";
}

int Submit(ProgramProcess& run, const std::string& args) {
  return run.RunWith(OwnHome(run), args, "/dev/null");
}

TEST(SubmitCommand, PrintsALineForEachFileInOrderAndExitsByTheWorst) {
  HttpStub stub(Judge);
  ASSERT_GT(stub.Port(), 0);
  ProgramProcess run;
  run.WriteFile("a.keys", "# good one\n");
  run.WriteFile("b.keys", "# bad one\n");
  run.WriteFile("big.keys", "# good\n" + std::string(1024 * 1024, '#'));
  const std::string page = stub.Url() + "/runs/17";

  EXPECT_EQ(Submit(run, "--submit " + stub.Url() + "/ a.keys"), exit_code::kSuccess)
      << run.Stderr();
  EXPECT_EQ(run.Stdout(), "a.keys: rank 3 of the board, score 1234 (" + page + ")\n");

  EXPECT_EQ(Submit(run, "--submit " + stub.Url() + " a.keys b.keys big.keys a.keys"),
            exit_code::kRefused);
  EXPECT_EQ(run.Stdout(), "a.keys: rank 3 of the board, score 1234 (" + page +
                              ")\n"
                              "b.keys: refused: mismatch score: recorded 10, replayed 20\n"
                              "big.keys: not sent: larger than the hall's limit of 1 MiB\n"
                              "a.keys: rank 3 of the board, score 1234 (" +
                              page + ")\n");

  EXPECT_EQ(Submit(run, "--submit " + stub.Url() + " b.keys missing.keys a.keys"),
            exit_code::kNoInput);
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

// A hall that makes a player for a name sent without a key, gives its key
// once, and knows the player by that key after.
class PlayerHall {
 public:
  static constexpr const char* kKey =
      "5f0e2a9c41b7d38e6a0f1c2b3d4e5f60718293a4b5c6d7e8f90a1b2c3d4e5f6a";

  std::string Answer(const StubRequest& request) const {
    const bool known =
        request.headers.find(std::string("zizuvu-player-key: ") + kKey) != std::string::npos;
    const std::string player =
        R"("player":{"id":12,"name":"Ada Lovelace \u00e9","url":"/players/12"})";
    return JsonResponse(known ? 200 : 201,
                        R"({"id":17,"score":1234,"rank":3,"url":"/runs/17",)" + player +
                            (known ? "" : std::string(R"(,"playerKey":")") + kKey + "\"") + "}");
  }
};

// The header line `name` of a request the stub took (lower-cased), or "".
std::string Header(const StubRequest& request, const std::string& name) {
  const auto at = request.headers.find("\r\n" + name + ": ");
  if (at == std::string::npos) return {};
  const auto from = at + name.size() + 4;
  return request.headers.substr(from, request.headers.find("\r\n", from) - from);
}

TEST(SubmitCommand, SendsThePlayersNameAndKeepsTheKeyTheHallGives) {
  const PlayerHall hall;
  HttpStub stub([&](const StubRequest& request) { return hall.Answer(request); });
  ASSERT_GT(stub.Port(), 0);
  ProgramProcess run;
  run.WriteFile("a.keys", "# one\n");
  run.WriteFile("b.keys", "# two\n");
  std::filesystem::create_directories(run.PathOf("home/.config/zizuvu"));
  run.WriteFile("home/.config/zizuvu/zizuvu.conf", "player-name = Bob\n");
  const std::string keyFile = "home/.local/share/zizuvu/player-key";
  const std::string line =
      "rank 3 of the board as Ada Lovelace \xC3\xA9, score 1234 (" + stub.Url() + "/runs/17)\n";

  // --name wins over the settings; the second file already goes with the
  // key the first one brought.
  ASSERT_EQ(
      Submit(run, "--submit " + stub.Url() + " --name '  Ada Lovelace \xC3\xA9 ' a.keys b.keys"),
      exit_code::kSuccess)
      << run.Stderr();
  EXPECT_EQ(run.Stdout(), "a.keys: " + line + "b.keys: " + line);
  EXPECT_EQ(run.Stdout().find(PlayerHall::kKey), std::string::npos);
  EXPECT_EQ(run.Stderr().find(PlayerHall::kKey), std::string::npos) << run.Stderr();
  EXPECT_NE(run.Stderr().find("player key"), std::string::npos) << run.Stderr();
  EXPECT_EQ(run.ReadFile(keyFile), std::string(PlayerHall::kKey) + "\n");
  struct stat status {};
  ASSERT_EQ(stat(run.PathOf(keyFile).c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600u);

  // Without --name, the settings' name, and the key kept.
  ASSERT_EQ(Submit(run, "--submit " + stub.Url() + " a.keys"), exit_code::kSuccess) << run.Stderr();
  EXPECT_EQ(run.Stdout(), "a.keys: " + line);
  EXPECT_EQ(run.Stderr(), "") << "nothing to say of a key already kept";

  // A damaged key file is no key: the next one given replaces it.
  run.WriteFile(keyFile, "not a key\n");
  ASSERT_EQ(Submit(run, "--submit " + stub.Url() + " b.keys"), exit_code::kSuccess) << run.Stderr();
  EXPECT_EQ(run.ReadFile(keyFile), std::string(PlayerHall::kKey) + "\n");

  const auto requests = stub.Requests();
  ASSERT_EQ(requests.size(), 4u);
  const std::vector<std::pair<std::string, std::string>> sent = {
      {"ada%20lovelace%20%c3%a9", ""},
      {"ada%20lovelace%20%c3%a9", PlayerHall::kKey},
      {"bob", PlayerHall::kKey},
      {"bob", ""},
  };
  for (std::size_t i = 0; i < sent.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Header(requests[i], "zizuvu-player-name"), sent[i].first) << requests[i].headers;
    EXPECT_EQ(Header(requests[i], "zizuvu-player-key"), sent[i].second) << requests[i].headers;
  }
}

// Without a name or a key the run goes anonymous, and nothing is kept.
TEST(SubmitCommand, WithoutANameOrAKeyTheRunGoesAnonymous) {
  HttpStub stub(Judge);
  ProgramProcess run;
  run.WriteFile("a.keys", "# good one\n");
  ASSERT_EQ(Submit(run, "--submit " + stub.Url() + " a.keys"), exit_code::kSuccess) << run.Stderr();
  ASSERT_EQ(stub.Requests().size(), 1u);
  EXPECT_EQ(stub.Requests()[0].headers.find("zizuvu-player"), std::string::npos);
  EXPECT_FALSE(run.Exists("home/.local/share/zizuvu/player-key"));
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
  EXPECT_EQ(Submit(run, "--submit " + gone + " a.keys b.keys"), exit_code::kUnavailable);
  EXPECT_TRUE(run.Stdout().starts_with("a.keys: cannot reach " + gone + ": ")) << run.Stdout();
  EXPECT_NE(run.Stdout().find("\nb.keys: not sent: the hall of fame could not take the files "
                              "before\n"),
            std::string::npos)
      << run.Stdout();

  HttpStub busy([](const StubRequest&) {
    return JsonResponse(503, R"({"error":"unavailable","message":"replay queue full"})");
  });
  EXPECT_EQ(Submit(run, "--submit " + busy.Url() + " a.keys"), exit_code::kUnavailable);
  EXPECT_EQ(run.Stdout(), "a.keys: not taken now: replay queue full\n");
}

TEST(SubmitCommand, ABadCommandLineSendsNothing) {
  HttpStub stub(Judge);
  ProgramProcess run;
  run.WriteFile("a.keys", "# good one\n");
  const std::vector<std::string> commandLines = {
      "--submit ftp://127.0.0.1/ a.keys",
      "--submit " + stub.Url(),
      "--submit",
      "--headless --submit " + stub.Url() + " a.keys",
      "--submit " + stub.Url() + " --name ' ' a.keys",
      "--submit " + stub.Url() + " --name " + std::string(33, 'x') + " a.keys",
      "--submit " + stub.Url() + " --name \"$(printf 'tab\\there')\" a.keys"};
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
