#include "host/client/SubmitRecording.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "HttpStub.h"

namespace zizuvu {
namespace {

using test::HttpStub;
using test::JsonResponse;
using test::StubRequest;

// The handlers in these tests never look at the body, so a header and two lines of script are
// enough; what counts is that the same bytes arrive.
constexpr const char* kRecording = "# zizuvu key recording\nat 5\nkey x\n";

// Short limits, so that a server that never answers costs little.
const SubmitLimits kQuick{2'000, 1'500, 64 * 1024};

// Both spellings of the address must lead to the same target, without a doubled slash in the
// request or in the run's address.
TEST(SubmitRecording, PostsTheRecordingToTheRunsAddressWithOrWithoutASlash) {
  HttpStub stub([](const StubRequest&) {
    return JsonResponse(201, R"({"id":17,"score":1234,"rank":3,"board":100,"url":"/runs/17"})");
  });
  ASSERT_GT(stub.Port(), 0);
  for (const std::string& url : {stub.Url(), stub.Url() + "/"}) {
    SCOPED_TRACE(url);
    const Submission submission = SubmitRecording(url, kRecording, kQuick);
    EXPECT_EQ(submission.kind, Submission::Kind::Accepted) << submission.message;
    EXPECT_EQ(submission.id, 17);
    EXPECT_EQ(submission.score, 1234);
    EXPECT_EQ(submission.rank, 3);
    // The answer holds only the path "/runs/17"; the client puts the server's address before it.
    // With the second spelling a plain join would give "//runs/17".
    EXPECT_EQ(submission.runUrl, stub.Url() + "/runs/17");
    EXPECT_EQ(SubmissionLine(submission, url),
              "rank 3 of the board, score 1234 (" + stub.Url() + "/runs/17)");
    EXPECT_EQ(SubmissionNotice(submission), "Hall of fame: rank 3, score 1234");
  }
  const auto requests = stub.Requests();
  // One request for each spelling: a retry or a lost request would change the count, and the loop
  // below would then check the wrong thing.
  ASSERT_EQ(requests.size(), 2u);
  for (const StubRequest& request : requests) {
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.target, "/api/v1/runs");
    EXPECT_EQ(request.body, kRecording);
    EXPECT_EQ(request.headers.find("cookie"), std::string::npos) << request.headers;
    // An Expect header asks the server for an interim answer before the body is sent, which can
    // hold up the client when none comes.
    EXPECT_EQ(request.headers.find("expect:"), std::string::npos) << request.headers;
  }
}

// Each answer a hall of fame can give, read into what the player is told.
TEST(SubmitRecording, ReadsEveryKindOfAnswer) {
  // One raw answer and the verdict it must lead to. The stub's address is not known until it runs,
  // so `line` holds the word URL in its place.
  struct Case {
    const char* name;
    std::string response;
    Submission::Kind kind;
    std::string line;  // after "URL" is put in
  };
  // 70 * 1024 is 71680 bytes, more than the 65536 that kQuick allows, so the answer is given up
  // for its length although it is valid JSON.
  const std::string big(70 * 1024, 'x');
  const std::vector<Case> cases = {
      {"stored before", JsonResponse(200, R"({"id":9,"score":50,"rank":12,"url":"/runs/9"})"),
       Submission::Kind::Accepted, "rank 12 of the board, score 50 (URL/runs/9)"},
      {"no game ended", JsonResponse(201, R"({"id":4,"score":null,"rank":null,"url":"/runs/4"})"),
       Submission::Kind::Accepted, "stored, no game ended in it (URL/runs/4)"},
      {"mismatch",
       JsonResponse(
           422,
           R"({"error":"mismatch","field":"score","message":"mismatch score: recorded 10, replayed 20"})"),
       Submission::Kind::Refused, "refused: mismatch score: recorded 10, replayed 20"},
      {"version",
       JsonResponse(
           409,
           R"({"error":"version","message":"recorded by 0.9.0, this server plays 1.0.0","recorded":"0.9.0","server":"1.0.0"})"),
       Submission::Kind::Refused, "refused: recorded by 0.9.0, this server plays 1.0.0"},
      {"not a recording", JsonResponse(400, R"({"error":"not a recording","message":"no header"})"),
       Submission::Kind::Refused, "refused: no header"},
      {"rate limited",
       JsonResponse(429, R"({"error":"rate limited","message":"too many runs"})",
                    "Retry-After: 30\r\n"),
       Submission::Kind::Unavailable, "not taken now: too many runs (try again in 30 s)"},
      {"unavailable", JsonResponse(503, R"({"error":"unavailable","message":"disk full"})"),
       Submission::Kind::Unavailable, "not taken now: disk full"},
      {"not JSON", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\nConnection: close\r\n\r\nhello",
       Submission::Kind::Unreachable,
       "cannot reach URL: not a hall of fame's answer (HTTP 200, no JSON object)"},
      {"too long", JsonResponse(200, "\"" + big + "\""), Submission::Kind::Unreachable,
       "cannot reach URL: the answer is longer than 65536 bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The handler refers to the loop's case and not to a copy; that holds because the stub ends
    // with each turn of the loop.
    HttpStub stub([&](const StubRequest&) { return c.response; });
    const Submission submission = SubmitRecording(stub.Url(), kRecording, kQuick);
    EXPECT_EQ(submission.kind, c.kind) << submission.message;
    std::string line = c.line;
    // Each search starts again at the front, so the loop ends only as long as the stub's address
    // does not itself contain "URL".
    for (auto at = line.find("URL"); at != std::string::npos; at = line.find("URL"))
      line.replace(at, 3, stub.Url());
    EXPECT_EQ(SubmissionLine(submission, stub.Url()), line);
  }
}

// The player a run is stored under, as the answer names it, and the key the
// hall made for it; an answer without a player is an anonymous run, and a
// player that is not one as a hall gives it is left out.
TEST(SubmitRecording, ReadsThePlayerOfTheRunAndTheKeyMadeForIt) {
  const std::string url = "http://hall.example/z/";
  const std::string key(64, 'c');
  struct Case {
    const char* name;
    std::string json;
    std::optional<SubmissionPlayer> player;
    std::string playerKey;
    std::string line;
  };
  const std::string run = R"("id":17,"score":1234,"rank":3,"url":"/runs/17")";
  const std::vector<Case> cases = {
      {"anonymous", "{" + run + "}", std::nullopt, "",
       "rank 3 of the board, score 1234 (http://hall.example/z/runs/17)"},
      {"known player",
       "{" + run + R"(,"player":{"id":12,"name":"Ada","url":"https://hall.example/z/players/12"}})",
       SubmissionPlayer{12, "Ada", "https://hall.example/z/players/12"}, "",
       "rank 3 of the board as Ada, score 1234 (http://hall.example/z/runs/17)"},
      {"new player with a key",
       "{" + run +
           R"(,"player":{"id":13,"name":"Bo Li \u00e9","url":"/players/13"},"playerKey":")" + key +
           R"("})",
       SubmissionPlayer{13, "Bo Li \xC3\xA9", "http://hall.example/z/players/13"}, key,
       "rank 3 of the board as Bo Li \xC3\xA9, score 1234 (http://hall.example/z/runs/17)"},
      {"no page given", "{" + run + R"(,"player":{"id":14,"name":"Cy"}})",
       SubmissionPlayer{14, "Cy", "http://hall.example/z/players/14"}, "",
       "rank 3 of the board as Cy, score 1234 (http://hall.example/z/runs/17)"},
      {"no game ended",
       R"({"id":4,"score":null,"rank":null,"url":"/runs/4","player":{"id":1,"name":"Di"}})",
       SubmissionPlayer{1, "Di", "http://hall.example/z/players/1"}, "",
       "stored as Di, no game ended in it (http://hall.example/z/runs/4)"},
      {"a bad key is not kept",
       "{" + run + R"(,"player":{"id":12,"name":"Ada"},"playerKey":"NOT-A-KEY"})",
       SubmissionPlayer{12, "Ada", "http://hall.example/z/players/12"}, "",
       "rank 3 of the board as Ada, score 1234 (http://hall.example/z/runs/17)"},
      {"a key without a player", "{" + run + R"(,"playerKey":")" + key + R"("})", std::nullopt, "",
       "rank 3 of the board, score 1234 (http://hall.example/z/runs/17)"},
      {"a name with a control character",
       "{" + run + R"(,"player":{"id":12,"name":"\u001b[2JAda"}})", std::nullopt, "",
       "rank 3 of the board, score 1234 (http://hall.example/z/runs/17)"},
      {"no player id", "{" + run + R"(,"player":{"name":"Ada"}})", std::nullopt, "",
       "rank 3 of the board, score 1234 (http://hall.example/z/runs/17)"},
      {"a player that is no object", "{" + run + R"(,"player":"Ada"})", std::nullopt, "",
       "rank 3 of the board, score 1234 (http://hall.example/z/runs/17)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Submission submission = ReadSubmissionAnswer(url, 201, c.json);
    ASSERT_EQ(submission.kind, Submission::Kind::Accepted) << submission.message;
    EXPECT_EQ(submission.player.has_value(), c.player.has_value());
    if (submission.player && c.player) {
      EXPECT_EQ(submission.player->id, c.player->id);
      EXPECT_EQ(submission.player->name, c.player->name);
      EXPECT_EQ(submission.player->url, c.player->url);
    }
    EXPECT_EQ(submission.playerKey, c.playerKey);
    EXPECT_EQ(SubmissionLine(submission, url), c.line);
    EXPECT_EQ(SubmissionLine(submission, url).find(key), std::string::npos);
  }
  const Submission named = ReadSubmissionAnswer(url, 200, cases[1].json);
  EXPECT_EQ(SubmissionNotice(named), "Hall of fame: rank 3 as Ada, score 1234");
  EXPECT_EQ(SubmissionNotice(ReadSubmissionAnswer(url, 201, cases[4].json)),
            "Hall of fame: stored as Di, no game ended");
}

// The claim travels in two headers, the name percent-encoded; without one,
// neither is sent.
TEST(SubmitRecording, SendsThePlayersNameAndKeyAsHeaders) {
  HttpStub stub([](const StubRequest&) {
    return JsonResponse(201, R"({"id":1,"score":7,"rank":1,"url":"/runs/1"})");
  });
  const std::string key(64, 'd');
  EXPECT_EQ(SubmitRecording(stub.Url(), kRecording, kQuick, {"Ad\xC3\xA0 100%", key}).kind,
            Submission::Kind::Accepted);
  EXPECT_EQ(SubmitRecording(stub.Url(), kRecording, kQuick).kind, Submission::Kind::Accepted);
  const auto requests = stub.Requests();
  ASSERT_EQ(requests.size(), 2u);
  // The stub lower-cases the header lines it keeps.
  EXPECT_NE(requests[0].headers.find("\r\nzizuvu-player-name: ad%c3%a0%20100%25\r\n"),
            std::string::npos)
      << requests[0].headers;
  EXPECT_NE(requests[0].headers.find("\r\nzizuvu-player-key: " + key), std::string::npos)
      << requests[0].headers;
  EXPECT_EQ(requests[0].body, kRecording);
  EXPECT_EQ(requests[1].headers.find("zizuvu-player"), std::string::npos) << requests[1].headers;
}

TEST(SubmitRecording, GivesUpOnAServerThatNeverAnswersOrIsNotThere) {
  // An empty answer makes the stub take the request and say nothing, so the client's own time
  // limit has to end the call.
  HttpStub silent([](const StubRequest&) { return std::string(); });
  const Submission late = SubmitRecording(silent.Url(), kRecording, kQuick);
  EXPECT_EQ(late.kind, Submission::Kind::Unreachable);
  // The first letter is left out so that both "Timed out" and "timed out" match.
  EXPECT_NE(late.message.find("imed out"), std::string::npos) << late.message;
  // A timeout must not lead to a second attempt.
  EXPECT_EQ(silent.Requests().size(), 1u);

  std::string closed;
  {
    // The stub lives only inside this block. Its address is copied out, and after the closing
    // brace nothing listens there, so the connection itself fails.
    HttpStub gone([](const StubRequest&) { return std::string(); });
    closed = gone.Url();
  }
  const Submission refused = SubmitRecording(closed, kRecording, kQuick);
  EXPECT_EQ(refused.kind, Submission::Kind::Unreachable);
  EXPECT_TRUE(SubmissionLine(refused, closed).starts_with("cannot reach " + closed + ": "))
      << SubmissionLine(refused, closed);
}

// A redirect on the same scheme is followed with the recording sent again;
// one to another scheme is not followed at all.
TEST(SubmitRecording, FollowsRedirectsOnlyOnItsOwnScheme) {
  // Only the first target redirects; the moved path gets a real answer, so exactly two requests
  // make up the whole exchange. Status 307 obliges a client to keep the method and the body.
  HttpStub stub([](const StubRequest& request) {
    if (request.target == "/api/v1/runs") {
      return std::string(
          "HTTP/1.1 307 Moved\r\nLocation: /moved/api/v1/runs\r\n"
          "Content-Length: 0\r\nConnection: close\r\n\r\n");
    }
    return JsonResponse(201, R"({"id":1,"score":7,"rank":1,"url":"/runs/1"})");
  });
  const Submission followed = SubmitRecording(stub.Url(), kRecording, kQuick);
  EXPECT_EQ(followed.kind, Submission::Kind::Accepted) << followed.message;
  const auto requests = stub.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[1].target, "/moved/api/v1/runs");
  EXPECT_EQ(requests[1].method, "POST");
  EXPECT_EQ(requests[1].body, kRecording);

  // Nothing needs to listen at these addresses, since the client has to stop at the redirect
  // itself.
  for (const char* elsewhere :
       {"https://127.0.0.1:1/", "ftp://127.0.0.1/x", "file:///etc/passwd"}) {
    SCOPED_TRACE(elsewhere);
    HttpStub away([&](const StubRequest&) {
      return std::string("HTTP/1.1 302 Found\r\nLocation: ") + elsewhere +
             "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    });
    const Submission stopped = SubmitRecording(away.Url(), kRecording, kQuick);
    EXPECT_EQ(stopped.kind, Submission::Kind::Unreachable) << stopped.message;
    EXPECT_EQ(away.Requests().size(), 1u);
  }
}

TEST(SubmitRecording, RefusesAnAddressThatIsNotHttp) {
  for (const char* url : {"ftp://127.0.0.1/", "127.0.0.1:80", "http://", "file:///tmp/x"}) {
    SCOPED_TRACE(url);
    const Submission submission = SubmitRecording(url, kRecording, kQuick);
    EXPECT_EQ(submission.kind, Submission::Kind::Unreachable);
    EXPECT_EQ(submission.message, "not an http:// or https:// address");
  }
}

}  // namespace
}  // namespace zizuvu
