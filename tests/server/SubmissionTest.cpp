#include "host/hall/Submission.h"

#include <gtest/gtest.h>

#include <string>

#include "host/replay/RunIdentity.h"
#include "server/FakeStore.h"

namespace zizuvu {
namespace {

// The test replayers ignore this text, but the store keeps it whole, the digests are taken from
// it, and its pace of 80 comes back as the run's pace and the reply's board.
constexpr std::string_view kText =
    "# zizuvu key recording\n# version 1.0.0\n# seed 7\n# fps 120\n# pace 80\n"
    "at 100\nkey Space\nat 5000000\nkey Space\nat 9000000\nquit\n";

Replayer Replaying(ReplayReport report, bool unavailable = false, std::string fault = {}) {
  return [=](std::string_view) {
    ChildReplay replay;
    replay.report = report;
    replay.unavailable = unavailable;
    replay.fault = fault;
    return replay;
  };
}

// A scratch space always writable: only what the submission tells it counts.
WriteHealth Health() {
  return WriteHealth([] { return true; });
}

// A replay that bore the recording out, with the recording it made.
ReplayReport Ok(std::vector<EndedGame> games) {
  return {.verdict = {Verdict::Kind::Ok, "ok"},
          .field = "",
          .games = std::move(games),
          .ownRecording = "# start\nat 100\nkey Space\nat 8000000\nkey Space\n# end\n",
          .recordingSum = 0,
          .version = std::string(ProgramVersion())};
}

// A replay that did not bear the recording out.
ReplayReport Refused(Verdict::Kind kind, const std::string& text, const std::string& field) {
  ReplayReport report;
  report.verdict = {kind, text};
  report.field = field;
  return report;
}

TEST(RefuseBeforeReplay, RefusesAnotherVersionNamingBoth) {
  const std::optional<Reply> refused = RefuseBeforeReplay("# version 0.9.0\n");
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->status, 409u);
  const auto body = nlohmann::json::parse(refused->body);
  EXPECT_EQ(body["recorded"], "0.9.0");
  EXPECT_EQ(body["server"], std::string(ProgramVersion()));
  EXPECT_EQ(body["message"],
            "recorded by 0.9.0, this server plays " + std::string(ProgramVersion()));
  // Its own version, or none at all (the replay says what is wrong), go on.
  EXPECT_FALSE(RefuseBeforeReplay("# version " + std::string(ProgramVersion()) + "\n"));
  EXPECT_FALSE(RefuseBeforeReplay("hello"));
}

// A version the server holds a replaying program for goes on; any other is
// refused, and a version line that names no version is no recording.
TEST(RefuseBeforeReplay, TakesTheVersionsItReplaysAndNoOther) {
  const std::vector<std::string> other{"0.9.0", "0.8.1"};
  const struct {
    std::string version;
    std::optional<unsigned> status;
  } cases[] = {
      {"0.9.0", std::nullopt},
      {"0.8.1", std::nullopt},
      {std::string(ProgramVersion()), std::nullopt},
      {"0.9.1", 409},
      {"../../0.9.0", 400},
      {"0.9.0/../../x", 400},
      {std::string(33, '9'), 400},
      {".9.0", 400},
  };
  for (const auto& c : cases) {
    const std::optional<Reply> refused = RefuseBeforeReplay("# version " + c.version + "\n", other);
    EXPECT_EQ(refused ? std::optional(refused->status) : std::nullopt, c.status) << c.version;
  }
}

TEST(SubmitRecording, StoresEachEndedGameAsTheReplaySawIt) {
  FakeStore store;
  WriteHealth health = Health();
  const std::string esc(1, '\x1b');
  const ReplayReport replayed = Ok(
      {{.score = 120, .level = 2, .name = "A<" + esc, .startUs = 5'000'000, .endUs = 7'500'000},
       {.score = 300, .level = 4, .name = std::nullopt, .startUs = 9'100'000, .endUs = 9'500'000}});
  // The run and its games are what the replay's own recording says, not the text sent.
  const RunIdentity identity = RunIdentityOf(replayed.ownRecording, replayed.games);
  const Reply reply = SubmitRecording(kText, store, Replaying(replayed), 1797460800, health, 0);
  ASSERT_EQ(reply.status, 201u) << reply.body;
  ASSERT_EQ(store.runs.size(), 1u);
  const StoredRun& run = store.runs.begin()->second;
  EXPECT_EQ(run.identity, identity.run);
  EXPECT_EQ(run.pace, 80);
  EXPECT_EQ(run.received, 1797460800);
  EXPECT_EQ(run.version, std::string(ProgramVersion()));
  EXPECT_EQ(store.recordings.begin()->second, kText);
  ASSERT_EQ(run.games.size(), 2u);
  EXPECT_EQ(run.games[0].name, "A<\xe2\x86\x90");  // Esc as the screen shows it
  EXPECT_EQ(run.games[0].virtualUs, 2'500'000u);
  EXPECT_EQ(run.games[0].identity, identity.games[0]);
  EXPECT_EQ(run.games[1].name, std::nullopt);
  EXPECT_EQ(run.games[1].identity, identity.games[1]);
  EXPECT_NE(run.games[1].identity, run.games[0].identity);

  const auto body = nlohmann::json::parse(reply.body);
  EXPECT_EQ(body["id"], run.id);
  EXPECT_EQ(body["score"], 300);  // the best game, the one the run ranks
  EXPECT_EQ(body["rank"], 1);
  EXPECT_EQ(body["games"][0]["rank"], nullptr);
  EXPECT_EQ(body["board"], 80);
  EXPECT_EQ(body["url"], "/runs/" + std::to_string(run.id));
  EXPECT_EQ(body["games"][0]["seconds"], 2.5);
  EXPECT_EQ(body["games"][1]["name"], nullptr);

  const Reply again = SubmitRecording(kText, store, Replaying(Ok({})), 1797460900, health, 0);
  EXPECT_EQ(again.status, 200u);
  EXPECT_EQ(nlohmann::json::parse(again.body)["id"], run.id);
}

TEST(SubmitRecording, AnswersARunWithoutGamesWithNoScore) {
  FakeStore store;
  WriteHealth health = Health();
  const Reply reply = SubmitRecording(kText, store, Replaying(Ok({})), 0, health, 0);
  ASSERT_EQ(reply.status, 201u);
  const auto body = nlohmann::json::parse(reply.body);
  EXPECT_EQ(body["score"], nullptr);
  EXPECT_EQ(body["rank"], nullptr);
}

TEST(SubmitRecording, StoresNothingForWhatTheReplayRefuses) {
  const struct {
    ReplayReport report;
    bool unavailable;
    std::string fault;
    unsigned status;
    const char* error;
  } cases[] = {
      {Refused(Verdict::Kind::NotARecording, "not a recording: no keys", ""), false, "", 400,
       "not a recording"},
      {Refused(Verdict::Kind::Mismatch, "mismatch score: recorded 10, replayed 20", "score"), false,
       "", 422, "mismatch"},
      {{}, true, "", 503, "unavailable"},
      // The replay's own disk failed: ours to mend, not the player's.
      {{.verdict = {Verdict::Kind::Unable,
                    "unable: cannot write HIGH.DAT in the scratch "
                    "directory: No space left on device"},
        .field = "",
        .games = {},
        .ownRecording = "",
        .recordingSum = 0},
       false,
       "",
       503,
       "unavailable"},
      // A report the server cannot believe is its own fault, whatever it says.
      {Ok({{.score = 99, .level = 1, .name = std::nullopt, .startUs = 1, .endUs = 2}}), false,
       "its report cannot be true: a game ends after the recording", 500, "replay"},
  };
  for (const auto& c : cases) {
    FakeStore store;
    WriteHealth health = Health();
    const Reply reply =
        SubmitRecording(kText, store, Replaying(c.report, c.unavailable, c.fault), 0, health, 0);
    EXPECT_EQ(reply.status, c.status) << reply.body;
    EXPECT_EQ(reply.retryAfter > 0, c.status == 503) << reply.body;
    const auto body = nlohmann::json::parse(reply.body);
    EXPECT_EQ(body["error"], c.error);
    if (c.status == 422) {
      EXPECT_EQ(body["field"], "score");
      EXPECT_EQ(body["message"], "mismatch score: recorded 10, replayed 20");
    }
    EXPECT_TRUE(store.runs.empty());
  }
}

TEST(SubmitRecording, AReplayStoppedWithTheServerIsToldToTryAgainAndStoresNothing) {
  FakeStore store;
  WriteHealth health = Health();
  const Reply reply = SubmitRecording(
      kText, store,
      [](std::string_view) {
        return ChildReplay{.report = {},
                           .unavailable = false,
                           .stopped = true,
                           .processorSeconds = 9,
                           .fault = ""};
      },
      0, health, 0);
  EXPECT_EQ(reply.status, 503u);
  EXPECT_EQ(nlohmann::json::parse(reply.body)["error"], "unavailable");
  EXPECT_GT(reply.retryAfter, 0u);
  EXPECT_TRUE(store.runs.empty());
}

TEST(SubmitRecording, AnswersUnavailableWhenTheStoreIsAndHealthSaysSoUntilItWrites) {
  FakeStore store;
  WriteHealth health = Health();
  const Replayer replay =
      Replaying(Ok({{.score = 1, .level = 1, .name = "X", .startUs = 0, .endUs = 1}}));
  store.down = true;
  const Reply reply = SubmitRecording(kText, store, replay, 0, health, 100);
  EXPECT_EQ(reply.status, 503u);
  EXPECT_GT(reply.retryAfter, 0u);
  EXPECT_TRUE(store.runs.empty());
  EXPECT_EQ(health.Problem(101), "the database refuses writes");

  store.down = false;
  EXPECT_EQ(SubmitRecording(kText, store, replay, 0, health, 102).status, 201u);
  EXPECT_EQ(health.Problem(103), std::nullopt);
}

}  // namespace
}  // namespace zizuvu
