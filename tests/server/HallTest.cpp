#include "host/hall/Hall.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <mutex>
#include <new>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "server/FakeStore.h"

namespace zizuvu {
namespace {

constexpr std::string_view kText = "at 100\nkey Space\nat 9000000\nquit\n";
constexpr std::string_view kOtherText = "at 200\nkey Space\nat 9000000\nquit\n";

// The reply `hall` will give `request`, from whichever thread gives it.
std::future<Reply> Ask(Hall& hall, const HallRequest& request) {
  auto answered = std::make_shared<std::promise<Reply>>();
  auto reply = answered->get_future();
  hall.Handle(request, [answered](Reply given) { answered->set_value(std::move(given)); });
  return reply;
}

Reply Answer(Hall& hall, const HallRequest& request) {
  auto reply = Ask(hall, request);
  if (reply.wait_for(std::chrono::minutes(1)) != std::future_status::ready) {
    ADD_FAILURE() << "no answer to " << request.method << " " << request.target;
    Reply none;
    none.status = 0;
    return none;
  }
  return reply.get();
}

HallRequest Get(std::string target) {
  return {.method = "GET",
          .target = std::move(target),
          .body = "",
          .address = "a",
          .acceptEncoding = ""};
}

ChildReplay OkReplay(double processorSeconds) {
  return {.report = {.verdict = {Verdict::Kind::Ok, "ok"},
                     .field = "",
                     .games = {},
                     .ownRecording = "",
                     .recordingSum = 0},
          .unavailable = false,
          .stopped = false,
          .processorSeconds = processorSeconds,
          .fault = ""};
}

// Replays that each cost `processorSeconds` and end only once released.
class HeldReplays {
 public:
  explicit HeldReplays(double processorSeconds) : cost_(processorSeconds) {}
  Replayer Replay() {
    return [this](std::string_view) {
      {
        std::lock_guard lock(mutex_);
        ++started_;
      }
      changed_.notify_all();
      released_.wait();
      return OkReplay(cost_);
    };
  }
  bool Started(int count) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::minutes(1), [&] { return started_ >= count; });
  }
  void Release() { release_.set_value(); }

 private:
  double cost_;
  std::mutex mutex_;
  std::condition_variable changed_;
  int started_ = 0;
  std::promise<void> release_;
  std::shared_future<void> released_ = release_.get_future().share();
};

bool Ready(std::future<Reply>& reply) {
  return reply.wait_for(std::chrono::minutes(1)) == std::future_status::ready;
}

HallRequest Submission(std::string_view text = kText, std::string address = "a") {
  return {.method = "POST",
          .target = "/api/v1/runs",
          .body = std::string(text),
          .address = std::move(address),
          .acceptEncoding = ""};
}

// Asks `hall` for its health until it answers `status`.
bool HealthBecomes(Hall& hall, unsigned status) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (Answer(hall, Get("/api/v1/health")).status != status) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// A hall on `store` whose replays end no game, or throw while `replayFault`
// is set.
class FaultyHall {
 public:
  explicit FaultyHall(FakeStore& store, std::string site = "")
      : hall(store, {.site = std::move(site), .workers = 1, .ratePerMinute = 1000},
             [this](std::string_view text) {
               if (replayFault) std::rethrow_exception(replayFault);
               return ChildReplay{.report = {.verdict = {Verdict::Kind::Ok, "ok"},
                                             .field = "",
                                             .games = {},
                                             .ownRecording = std::string(text),
                                             .recordingSum = 0},
                                  .unavailable = false,
                                  .stopped = false,
                                  .processorSeconds = 0,
                                  .fault = ""};
             }) {}

  std::exception_ptr replayFault;
  Hall hall;
};

TEST(Hall, AnswersAFaultInAnyLayerOnceAndServesOn) {
  const auto runtime = std::make_exception_ptr(std::runtime_error("the statement is refused"));
  const auto memory = std::make_exception_ptr(std::bad_alloc());
  const auto unreachable = std::make_exception_ptr(StoreUnavailable("connection lost"));
  const struct {
    std::string layer;  // the store's call, or "replay"
    std::exception_ptr fault;
    HallRequest request;
    unsigned failed, served;
  } cases[] = {
      {"replay", runtime, Submission(kOtherText), 500, 201},
      {"replay", memory, Submission(kOtherText), 500, 201},
      {"AddRun", runtime, Submission(kOtherText), 500, 201},
      {"AddRun", memory, Submission(kOtherText), 500, 201},
      {"AddRun", unreachable, Submission(kOtherText), 503, 201},
      {"Run", runtime, Get("/api/v1/runs/1"), 500, 200},
      {"Run", memory, Get("/runs/1"), 500, 200},
      {"Run", unreachable, Get("/api/v1/runs/1"), 503, 200},
      {"Recording", runtime, Get("/runs/1.keys"), 500, 200},
      {"Recording", unreachable, Get("/runs/1.keys"), 503, 200},
      {"ReadBoard", runtime, Get("/api/v1/board"), 500, 200},
      {"ReadBoard", memory, Get("/?pace=80"), 500, 200},
      {"ReadBoard", unreachable, Get("/api/v1/board?limit=5"), 503, 200},
      {"ReadRecords", runtime, Get("/api/v1/records"), 500, 200},
      {"ReadRecords", memory, Get("/records?board=clear"), 500, 200},
      {"ReadRecords", unreachable, Get("/records?speed=fast"), 503, 200},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.layer + " " + c.request.target);
    FakeStore store;
    FaultyHall faulty(store);
    ASSERT_EQ(Answer(faulty.hall, Submission()).status, 201u);

    if (c.layer == "replay")
      faulty.replayFault = c.fault;
    else
      store.Fail(c.fault, c.layer);
    const Reply failed = Answer(faulty.hall, c.request);
    EXPECT_EQ(failed.status, c.failed);
    EXPECT_EQ(nlohmann::json::parse(failed.body)["error"],
              c.failed == 500 ? "internal error" : "unavailable");
    if (c.failed == 503) {
      EXPECT_GT(failed.retryAfter, 0u);
    }

    faulty.replayFault = nullptr;
    store.Fail(nullptr);
    EXPECT_EQ(Answer(faulty.hall, c.request).status, c.served);
    EXPECT_TRUE(HealthBecomes(faulty.hall, 200));
  }
}

TEST(Hall, AsksTheStoreForTheRecordsOfTheBoardTheQueryNames) {
  const struct {
    std::string target;
    FakeStore::RecordsQuery asked;
  } cases[] = {
      {"/api/v1/records", {std::nullopt, Speed::Normal, 100, 100, 0}},
      {"/api/v1/records?board=level-3&speed=fast&pace=80&limit=5&offset=7",
       {3, Speed::Fast, 80, 5, 7}},
      {"/records?board=clear&limit=2", {0, Speed::Normal, 100, 1, 2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    FakeStore store;
    store.records = {{.run = 4, .name = "A<B", .score = 9, .since = 0, .version = "1.2.3"},
                     {.run = 5, .name = "C", .score = 10, .since = 60, .version = "1.2.3"}};
    FaultyHall faulty(store);
    const Reply reply = Answer(faulty.hall, Get(c.target));
    ASSERT_EQ(reply.status, 200u);
    // A page asks once more for what follows, to link to it.
    EXPECT_EQ(store.lastRecords.timed, c.asked.timed);
    EXPECT_EQ(store.lastRecords.speed, c.asked.speed);
    EXPECT_EQ(store.lastRecords.pace, c.asked.pace);
    EXPECT_EQ(store.lastRecords.limit, c.asked.limit);
    EXPECT_EQ(store.lastRecords.offset, c.asked.offset);
    if (reply.page) {
      EXPECT_NE(reply.body.find("<td class=\"name\">A&lt;B</td>"), std::string::npos);
      EXPECT_NE(reply.body.find("later &gt;"), std::string::npos);
    } else {
      const nlohmann::json json = nlohmann::json::parse(reply.body);
      EXPECT_EQ(json["records"][0]["name"], "A<B");
      EXPECT_EQ(json["records"][0]["until"], nullptr);
      EXPECT_EQ(json["records"][1]["run"], 5);
    }
  }
}

TEST(Hall, HealthSaysWhatTheStoreLastAnswered) {
  FakeStore store;
  FaultyHall faulty(store);
  EXPECT_EQ(Answer(faulty.hall, Get("/api/v1/health")).status, 200u);
  store.Fail(std::make_exception_ptr(StoreUnavailable("connection lost")), "Generation");
  EXPECT_TRUE(HealthBecomes(faulty.hall, 503));
  const nlohmann::json sick =
      nlohmann::json::parse(Answer(faulty.hall, Get("/api/v1/health")).body);
  EXPECT_EQ(sick["status"], "unavailable");
  // Whatever else it would have said, a 503 says why.
  EXPECT_EQ(sick["problem"], "the database is out of reach");
  store.Fail(nullptr);
  EXPECT_TRUE(HealthBecomes(faulty.hall, 200));
}

// A folder of its own holding one file, removed with it.
class SiteFolder {
 public:
  SiteFolder()
      : path_(std::filesystem::temp_directory_path() /
              ("zizuvu-hall-site-" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(path_);
    std::ofstream(path_ / "a.txt") << "a file";
  }
  ~SiteFolder() { std::filesystem::remove_all(path_); }
  std::string Path() const { return path_.string(); }

 private:
  std::filesystem::path path_;
};

TEST(Hall, AnswersWhatNeedsNoDatabaseWhileTheStoreStalls) {
  SiteFolder site;
  FakeStore store;
  FaultyHall faulty(store, site.Path());
  struct Resume {
    FakeStore& store;
    ~Resume() { store.Stall(false); }
  } resume{store};
  ASSERT_EQ(Answer(faulty.hall, Submission()).status, 201u);
  const Reply board = Answer(faulty.hall, Get("/api/v1/board"));
  ASSERT_EQ(board.status, 200u);

  store.Stall(true);
  std::future<Reply> run = Ask(faulty.hall, Get("/api/v1/runs/1"));
  const struct {
    std::string target;
    unsigned status;
  } cases[] = {
      {"/api/v1/board", 200}, {"/play/a.txt", 200}, {"/api/v1/health", 200},
      {"/nothing", 404},      {"/runs/x", 404},     {"/api/v1/board?pace=7", 400},
  };
  for (const auto& c : cases) {
    const Reply reply = Answer(faulty.hall, Get(c.target));
    EXPECT_EQ(reply.status, c.status) << c.target;
    if (c.target == "/api/v1/board") {
      EXPECT_EQ(reply.body, board.body);
    }
  }
  EXPECT_EQ(run.wait_for(std::chrono::seconds(0)), std::future_status::timeout);

  store.Stall(false);
  ASSERT_EQ(run.wait_for(std::chrono::minutes(1)), std::future_status::ready);
  EXPECT_EQ(run.get().status, 200u);
}

TEST(Hall, RefusesWithRetryAfterWhenAsManyWaitForTheDatabaseAsMay) {
  FakeStore store;
  FaultyHall faulty(store);
  struct Resume {
    FakeStore& store;
    ~Resume() { store.Stall(false); }
  } resume{store};
  ASSERT_EQ(Answer(faulty.hall, Submission()).status, 201u);
  store.Stall(true);
  std::vector<std::future<Reply>> replies;
  for (int i = 0; i < 400; ++i)
    replies.push_back(Ask(faulty.hall, Get("/api/v1/runs/1")));
  int refusedAtOnce = 0;
  for (auto& reply : replies) {
    if (reply.wait_for(std::chrono::seconds(0)) != std::future_status::ready) continue;
    const Reply refused = reply.get();
    EXPECT_EQ(refused.status, 503u);
    EXPECT_GT(refused.retryAfter, 0u);
    ++refusedAtOnce;
  }
  // Four threads and 256 waiting: the others are refused at once.
  EXPECT_GE(refusedAtOnce, 400 - 4 - 256);

  store.Stall(false);
  for (auto& reply : replies) {
    if (!reply.valid()) continue;
    ASSERT_EQ(reply.wait_for(std::chrono::minutes(1)), std::future_status::ready);
    const unsigned status = reply.get().status;
    EXPECT_TRUE(status == 200 || status == 503) << status;
  }
}

TEST(Hall, AnAddressThatOwesReplayTimeIsToldWhenToComeBackAndOthersAreNot) {
  FakeStore store;
  Hall hall(store, {.site = "", .workers = 1, .ratePerMinute = 1000, .replaySecondsPerMinute = 6},
            [](std::string_view) { return OkReplay(10); });
  EXPECT_EQ(Answer(hall, Submission(kText, "a")).status, 201u);
  // Ten seconds spent of six a minute: four owed, forty seconds to pay back.
  const Reply owing = Answer(hall, Submission(kText, "a"));
  EXPECT_EQ(owing.status, 429u);
  EXPECT_EQ(nlohmann::json::parse(owing.body)["error"], "rate limited");
  EXPECT_GE(owing.retryAfter, 30u);
  EXPECT_LE(owing.retryAfter, 40u);
  EXPECT_EQ(Answer(hall, Submission(kText, "b")).status, 200u);
}

TEST(Hall, ASubmissionWaitingWhileItsAddressRanIntoDebtIsRefusedWhenItsTurnComes) {
  FakeStore store;
  HeldReplays replays(10);
  Hall hall(store, {.site = "", .workers = 1, .ratePerMinute = 1000, .replaySecondsPerMinute = 6},
            replays.Replay());
  auto first = Ask(hall, Submission(kText, "a"));
  ASSERT_TRUE(replays.Started(1));
  auto second = Ask(hall, Submission(kText, "a"));
  replays.Release();
  ASSERT_TRUE(Ready(first));
  ASSERT_TRUE(Ready(second));
  EXPECT_EQ(first.get().status, 201u);
  EXPECT_EQ(second.get().status, 429u);
}

TEST(Hall, StopAnswersTheWaitingAtOnceAndTheRunningWhenDone) {
  FakeStore store;
  HeldReplays replays(0);
  Hall hall(store, {.site = "", .workers = 1, .ratePerMinute = 1000}, replays.Replay());
  auto running = Ask(hall, Submission(kText, "a"));
  ASSERT_TRUE(replays.Started(1));
  std::vector<std::future<Reply>> waiting;
  for (int i = 0; i < 4; ++i)
    waiting.push_back(Ask(hall, Submission(kText, "a")));
  waiting.push_back(Ask(hall, Submission(kText, "b")));
  // One address may have only so many waiting.
  const Reply past = Answer(hall, Submission(kText, "a"));
  EXPECT_EQ(past.status, 429u);
  EXPECT_GT(past.retryAfter, 0u);

  hall.Stop();
  for (auto& reply : waiting) {
    ASSERT_TRUE(Ready(reply));
    const Reply answer = reply.get();
    EXPECT_EQ(answer.status, 503u);
    EXPECT_GT(answer.retryAfter, 0u);
  }
  const Reply late = Answer(hall, Submission(kText, "c"));
  EXPECT_EQ(late.status, 503u);
  EXPECT_GT(late.retryAfter, 0u);
  replays.Release();
  ASSERT_TRUE(Ready(running));
  EXPECT_EQ(running.get().status, 201u);
}

}  // namespace
}  // namespace zizuvu
