#include "host/server/Hall.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <stdexcept>

#include "server/FakeStore.h"

namespace zizuvu {
namespace {

constexpr std::string_view kText = "at 100\nkey Space\nat 9000000\nquit\n";

// The reply `hall` gives `request`, from whichever thread gives it.
Reply Answer(Hall& hall, const HallRequest& request) {
  auto answered = std::make_shared<std::promise<Reply>>();
  auto reply = answered->get_future();
  hall.Handle(request, [answered](Reply given) { answered->set_value(std::move(given)); });
  if (reply.wait_for(std::chrono::minutes(1)) != std::future_status::ready) {
    ADD_FAILURE() << "no answer to " << request.method << " " << request.target;
    Reply none;
    none.status = 0;
    return none;
  }
  return reply.get();
}

HallRequest Submission() {
  return {.method = "POST", .target = "/api/v1/runs", .body = std::string(kText), .address = "a"};
}

HallRequest Health() {
  return {.method = "GET", .target = "/api/v1/health", .body = "", .address = "a"};
}

TEST(Hall, AnswersOurOwnFaultsWith500AndServesOn) {
  enum class Fault { Replay, StoreOnSubmit, StoreOnRead };
  const struct {
    Fault fault;
    HallRequest request;
  } cases[] = {
      {Fault::Replay, Submission()},
      {Fault::StoreOnSubmit, Submission()},
      {Fault::StoreOnRead,
       {.method = "GET", .target = "/api/v1/board", .body = "", .address = "a"}},
  };
  for (const auto& c : cases) {
    FakeStore store;
    bool replayThrows = c.fault == Fault::Replay;
    Hall hall(store, {.site = "", .workers = 1, .ratePerMinute = 1000},
              [&replayThrows](std::string_view) {
                if (replayThrows) throw std::runtime_error("the replay broke");
                return ChildReplay{.report = {.verdict = {Verdict::Kind::Ok, "ok"},
                                              .field = "",
                                              .games = {},
                                              .recordingSum = 0},
                                   .unavailable = false,
                                   .fault = ""};
              });
    store.refusing = c.fault != Fault::Replay;

    const Reply failed = Answer(hall, c.request);
    EXPECT_EQ(failed.status, 500u) << c.request.target;
    EXPECT_EQ(nlohmann::json::parse(failed.body)["error"], "internal error");

    replayThrows = false;
    store.refusing = false;
    EXPECT_EQ(Answer(hall, Health()).status, 200u);
    EXPECT_EQ(Answer(hall, Submission()).status, 201u) << c.request.target;
    EXPECT_EQ(store.runs.size(), 1u);
  }
}

}  // namespace
}  // namespace zizuvu
