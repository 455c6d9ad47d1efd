#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <sstream>
#include <thread>

#include "host/store/PostgresConnection.h"
#include "host/store/SqliteConnection.h"
#include "host/store/Store.h"
#include "store/TestDatabase.h"

namespace zizuvu::test {
namespace {

constexpr std::int64_t kAt = 1'800'000'000;
constexpr std::int64_t kDay = 86'400;

StoredGame Scored(const std::string& digest, int score, std::vector<BoardTime> times = {},
                  Speed speed = Speed::Normal) {
  StoredGame game = MakeGame(digest, score, 3, "N" + digest);
  game.times = std::move(times);
  game.speed = speed;
  return game;
}

// Runs that share games, as the runs of one session that grows do: a game
// one run ranks or places is then another's next choice, and that other's
// game a third's. Ties of a score and of a time, paces, speeds, days and
// months apart.
std::vector<NewRun> SharingRuns() {
  return {
      MakeRun("r0", {Scored("A", 500, {{1, 5'000'000}}), Scored("B", 300, {{1, 3'000'000}})}, 100,
              kAt),
      MakeRun("r1", {Scored("A", 500, {{1, 5'000'000}}), Scored("C", 400, {{1, 4'000'000}})}, 100,
              kAt + 60),
      MakeRun("r2", {Scored("C", 400, {{1, 4'000'000}}), Scored("D", 100)}, 100, kAt + 120),
      MakeRun("r3", {Scored("E", 400, {{kFullClearBoard, 900'000'000}, {1, 4'500'000}})}, 100,
              kAt + kDay),
      MakeRun("r4",
              {Scored("F", 0, {{2, 7'000'000}}), Scored("B", 300, {{1, 3'000'000}}),
               Scored("H", 200, {{1, 6'000'000}, {2, 8'000'000}})},
              100, kAt + 8 * kDay),
      MakeRun("r5", {Scored("G", 400, {{kFullClearBoard, 800'000'000}})}, 100, kAt + 40 * kDay),
      MakeRun("r6",
              {Scored("J", 600, {{2, 2'000'000}}, Speed::Fast), Scored("A", 500, {{1, 5'000'000}})},
              100, kAt + 40 * kDay + 5),
      MakeRun("r7", {Scored("A", 500, {{1, 5'000'000}}), Scored("K", 200, {{1, 9'000'000}})}, 90,
              kAt + 2 * kDay),
      MakeRun("r8", {Scored("C", 400, {{1, 4'000'000}}), Scored("L", 400, {{1, 3'000'000}})}, 100,
              kAt + 3 * kDay),
  };
}

// Every board the runs could be on, as text: each entry with the recording
// of its run rather than its id, which differs between stores; then each
// run's games with their ranks.
std::string EveryBoard(Store& store, const std::vector<NewRun>& runs) {
  std::set<std::int64_t> moments;
  for (const NewRun& run : runs)
    moments.insert(run.received);
  std::ostringstream text;
  std::map<std::int64_t, std::string> recordings;
  const auto recording = [&](std::int64_t id) -> const std::string& {
    if (!recordings.contains(id)) recordings[id] = store.Recording(id).value_or("?");
    return recordings[id];
  };
  for (const int pace : {100, 90}) {
    for (const Speed speed : {Speed::Normal, Speed::Fast}) {
      for (const std::optional<int> timed : {std::optional<int>{}, std::optional<int>{0},
                                             std::optional<int>{1}, std::optional<int>{2}}) {
        std::vector<std::pair<BoardPeriod, std::int64_t>> periods = {{BoardPeriod::All, 0}};
        for (const std::int64_t at : moments)
          for (const BoardPeriod period : {BoardPeriod::Month, BoardPeriod::Week, BoardPeriod::Day})
            periods.emplace_back(period, at);
        for (const auto& [period, at] : periods) {
          const Board board = store.ReadBoard(
              {.pace = pace, .period = period, .at = at, .speed = speed, .timed = timed});
          text << "pace " << pace << " speed " << static_cast<int>(speed) << " board "
               << timed.value_or(-1) << " period " << static_cast<int>(period) << " at " << at
               << ": " << board.total << "\n";
          for (const BoardEntry& e : board.entries)
            text << "  " << e.rank << " " << e.name << " " << e.score << " " << e.level << " "
                 << e.received << " " << e.timeUs << " " << recording(e.run) << "\n";
        }
        // And the board's history of records, as a hall that never had the run made it.
        for (const Record& r : store.ReadRecords(timed, speed, pace, kMostRecords, 0))
          text << "  record " << r.name << " " << r.score << " " << r.timeUs << " " << r.since
               << " " << r.until.value_or(-1) << " " << recording(r.run) << "\n";
      }
    }
  }
  for (std::int64_t after = 0;;) {
    const std::vector<std::int64_t> ids = store.RunIdsAfter(after, 100);
    if (ids.empty()) break;
    for (const std::int64_t id : ids) {
      text << "run " << recording(id) << ":";
      const StoredRun run = store.Run(id).value();
      for (const StoredGame& game : run.games)
        text << " " << game.identity << "=" << (game.rank ? std::to_string(*game.rank) : "-");
      text << "\n";
    }
    after = ids.back();
  }
  return text.str();
}

// Sessions drawn from a few games, so that runs share games in every way
// and games share scores and times: each run a few games of a pool, at one
// of two paces, received over some days.
std::vector<NewRun> DrawnRuns(unsigned seed, int count) {
  std::mt19937 draw(seed);
  const auto below = [&](int n) { return static_cast<int>(draw() % static_cast<unsigned>(n)); };
  constexpr int kPool = 14;
  std::vector<NewRun> runs;
  for (int run = 0; run < count; ++run) {
    std::vector<StoredGame> games;
    const int played = 1 + below(4);
    for (int game = 0; game < played; ++game) {
      const int g = below(kPool);
      // A game's score and times are its own, the same in every run.
      std::vector<BoardTime> times;
      if (g % 3 != 0) times.push_back({1, 1'000'000 * static_cast<std::uint64_t>(1 + g % 4)});
      if (g % 4 == 1) times.push_back({kFullClearBoard, 90'000'000 + 1'000'000ULL * (g % 2)});
      games.push_back(Scored("G" + std::to_string(g), 100 * (g % 5), times,
                             g % 7 == 3 ? Speed::Fast : Speed::Normal));
    }
    runs.push_back(MakeRun("drawn " + std::to_string(seed) + "/" + std::to_string(run),
                           std::move(games), below(5) == 0 ? 90 : 100, kAt + kDay * below(10)));
  }
  return runs;
}

class RunRemoval : public ::testing::TestWithParam<StoreKind> {
 protected:
  void SetUp() override {
    if (GetParam() == StoreKind::Postgres && TestPostgresUrl().empty())
      GTEST_SKIP() << "ZIZUVU_TEST_PG is not set: run under tests/hall/with-postgres.sh";
  }

  // A store of its own, fed the runs in order; the ids they were given.
  struct Fed {
    std::unique_ptr<TestDatabase> database;
    std::unique_ptr<Store> store;
    std::vector<std::int64_t> ids;
  };
  Fed Feed(const std::vector<NewRun>& runs) {
    Fed fed{std::make_unique<TestDatabase>(GetParam()), nullptr, {}};
    fed.store = OpenStore(fed.database->Where());
    for (const NewRun& run : runs)
      fed.ids.push_back(fed.store->AddRun(run).id);
    return fed;
  }

  // The boards of a store fed the runs without the runs `left`, and with
  // `last` after them if given.
  std::string BoardsWithout(const std::vector<NewRun>& runs, std::set<std::size_t> left,
                            std::optional<NewRun> last = std::nullopt) {
    std::vector<NewRun> fewer;
    for (std::size_t index = 0; index < runs.size(); ++index)
      if (!left.contains(index)) fewer.push_back(runs[index]);
    if (last) fewer.push_back(*last);
    Fed other = Feed(fewer);
    return EveryBoard(*other.store, runs);
  }
};

// Hidden, every board reads as if the run had never come, totals and ranks
// included, whichever run it is; shown again, as before.
TEST_P(RunRemoval, AHiddenRunLeavesEveryBoardAsIfItNeverCameAndComesBackAsItWas) {
  const std::vector<NewRun> runs = SharingRuns();
  for (std::size_t hidden = 0; hidden < runs.size(); ++hidden) {
    SCOPED_TRACE("hidden " + runs[hidden].recording);
    Fed fed = Feed(runs);
    const std::string before = EveryBoard(*fed.store, runs);
    const std::int64_t generation = fed.store->Generation();
    ASSERT_TRUE(fed.store->SetRunHidden(fed.ids[hidden], true));
    EXPECT_NE(fed.store->Generation(), generation);
    EXPECT_EQ(EveryBoard(*fed.store, runs), BoardsWithout(runs, {hidden}));

    const StoredRun read = fed.store->Run(fed.ids[hidden]).value();
    EXPECT_TRUE(read.hidden);
    EXPECT_EQ(read.games.size(), runs[hidden].games.size());
    for (const StoredGame& game : read.games)
      EXPECT_EQ(game.rank, std::nullopt) << game.identity;
    EXPECT_EQ(fed.store->Recording(fed.ids[hidden]), runs[hidden].recording);

    const std::int64_t hiddenGeneration = fed.store->Generation();
    ASSERT_TRUE(fed.store->SetRunHidden(fed.ids[hidden], false));
    EXPECT_NE(fed.store->Generation(), hiddenGeneration);
    EXPECT_FALSE(fed.store->Run(fed.ids[hidden]).value().hidden);
    EXPECT_EQ(EveryBoard(*fed.store, runs), before);
  }
}

// Two runs hidden, in either order, read as if neither had come, whichever
// runs they share games with; showing one reads as if only the other had
// never come.
TEST_P(RunRemoval, RunsHiddenTogetherAndShownApartReadAsIfOnlyTheHiddenNeverCame) {
  const std::vector<NewRun> runs = SharingRuns();
  const std::pair<std::size_t, std::size_t> cases[] = {{0, 1}, {1, 0}, {0, 4}, {8, 1}, {2, 7}};
  for (const auto& [first, second] : cases) {
    SCOPED_TRACE("hidden " + runs[first].recording + " then " + runs[second].recording);
    Fed fed = Feed(runs);
    ASSERT_TRUE(fed.store->SetRunHidden(fed.ids[first], true));
    ASSERT_TRUE(fed.store->SetRunHidden(fed.ids[second], true));
    EXPECT_EQ(EveryBoard(*fed.store, runs), BoardsWithout(runs, {first, second}));
    ASSERT_TRUE(fed.store->SetRunHidden(fed.ids[first], false));
    EXPECT_EQ(EveryBoard(*fed.store, runs), BoardsWithout(runs, {second}));
  }
}

// Whatever runs share, hiding some one after another reads as if they had
// never come, and showing them again, first hidden first, as before.
TEST_P(RunRemoval, DrawnRunsHiddenAndShownReadAsIfTheHiddenNeverCame) {
  for (const unsigned seed : {1U, 2U, 3U}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const std::vector<NewRun> runs = DrawnRuns(seed, 24);
    Fed fed = Feed(runs);
    const std::string before = EveryBoard(*fed.store, runs);
    std::mt19937 draw(seed);
    std::set<std::size_t> hidden;
    std::vector<std::size_t> order;
    while (hidden.size() < 4) {
      const std::size_t run = draw() % runs.size();
      if (hidden.insert(run).second) order.push_back(run);
      ASSERT_TRUE(fed.store->SetRunHidden(fed.ids[run], true));
      ASSERT_EQ(EveryBoard(*fed.store, runs), BoardsWithout(runs, hidden));
    }
    for (const std::size_t run : order) {
      hidden.erase(run);
      ASSERT_TRUE(fed.store->SetRunHidden(fed.ids[run], false));
      ASSERT_EQ(EveryBoard(*fed.store, runs), BoardsWithout(runs, hidden));
    }
    EXPECT_EQ(EveryBoard(*fed.store, runs), before);
  }
}

// Deleted, the run is gone and the boards read as if it had never come; its
// recording stored again is a new run, the latest.
TEST_P(RunRemoval, ADeletedRunIsGoneAndItsRecordingCanComeAgain) {
  const std::vector<NewRun> runs = SharingRuns();
  for (const std::size_t deleted : {std::size_t{0}, std::size_t{2}, runs.size() - 1}) {
    SCOPED_TRACE("deleted " + runs[deleted].recording);
    Fed fed = Feed(runs);
    const std::int64_t generation = fed.store->Generation();
    ASSERT_TRUE(fed.store->DeleteRun(fed.ids[deleted]));
    EXPECT_NE(fed.store->Generation(), generation);
    EXPECT_EQ(fed.store->Run(fed.ids[deleted]), std::nullopt);
    EXPECT_EQ(fed.store->Recording(fed.ids[deleted]), std::nullopt);
    EXPECT_EQ(EveryBoard(*fed.store, runs), BoardsWithout(runs, {deleted}));
    EXPECT_FALSE(fed.store->DeleteRun(fed.ids[deleted]));
    EXPECT_FALSE(fed.store->SetRunHidden(fed.ids[deleted], true));

    const StoredRun again = fed.store->AddRun(runs[deleted]);
    EXPECT_FALSE(again.existed);
    EXPECT_EQ(EveryBoard(*fed.store, runs), BoardsWithout(runs, {deleted}, runs[deleted]));
  }
}

// A hidden run can be deleted, and the boards stay as they were while hidden.
TEST_P(RunRemoval, DeletingAHiddenRunKeepsTheBoardsItLeft) {
  const std::vector<NewRun> runs = SharingRuns();
  Fed fed = Feed(runs);
  ASSERT_TRUE(fed.store->SetRunHidden(fed.ids[1], true));
  ASSERT_TRUE(fed.store->DeleteRun(fed.ids[1]));
  EXPECT_EQ(fed.store->Run(fed.ids[1]), std::nullopt);
  EXPECT_EQ(EveryBoard(*fed.store, runs), BoardsWithout(runs, {1}));
}

// Hiding a hidden run, or showing a shown one, changes nothing; a run that is
// not there is neither hidden nor deleted.
TEST_P(RunRemoval, HidingTwiceOrARunThatIsNotThereChangesNothing) {
  const std::vector<NewRun> runs = SharingRuns();
  Fed fed = Feed(runs);
  const std::string shown = EveryBoard(*fed.store, runs);
  EXPECT_TRUE(fed.store->SetRunHidden(fed.ids[0], false));
  EXPECT_EQ(EveryBoard(*fed.store, runs), shown);
  ASSERT_TRUE(fed.store->SetRunHidden(fed.ids[0], true));
  const std::string hidden = EveryBoard(*fed.store, runs);
  const std::int64_t generation = fed.store->Generation();
  EXPECT_TRUE(fed.store->SetRunHidden(fed.ids[0], true));
  EXPECT_EQ(EveryBoard(*fed.store, runs), hidden);
  EXPECT_EQ(fed.store->Generation(), generation);
  const std::int64_t missing = fed.ids.back() + 1;
  EXPECT_FALSE(fed.store->SetRunHidden(missing, true));
  EXPECT_FALSE(fed.store->SetRunHidden(missing, false));
  EXPECT_FALSE(fed.store->DeleteRun(missing));
  EXPECT_EQ(EveryBoard(*fed.store, runs), hidden);
}

// In a hall kept by the servers before runs could leave the boards, a
// game's times are those its places tell: a run hidden there gives its
// places to the runs after it as in any other hall.
TEST_P(RunRemoval, AHallKeptBeforeRunsCouldLeaveTheBoardsHidesThemAllTheSame) {
  const std::vector<NewRun> runs = SharingRuns();
  Fed fed = Feed(runs);
  fed.store.reset();
  {
    std::unique_ptr<SqlConnection> old;
    if (GetParam() == StoreKind::Sqlite)
      old = std::make_unique<SqliteConnection>(fed.database->Where(),
                                               std::make_shared<std::timed_mutex>());
    else
      old = std::make_unique<PostgresConnection>(fed.database->Where());
    old->Execute(std::string(kNoPlayers) + kRunsStayOnTheBoards +
                 "DELETE FROM schema_version WHERE version > 6");
  }
  fed.store = OpenStore(fed.database->Where());
  EXPECT_EQ(EveryBoard(*fed.store, runs), EveryBoard(*Feed(runs).store, runs));
  for (const std::size_t hidden : {std::size_t{0}, std::size_t{1}}) {
    ASSERT_TRUE(fed.store->SetRunHidden(fed.ids[hidden], true));
    EXPECT_EQ(EveryBoard(*fed.store, runs), BoardsWithout(runs, {hidden}))
        << runs[hidden].recording;
    ASSERT_TRUE(fed.store->SetRunHidden(fed.ids[hidden], false));
  }
}

// The export leaves hidden runs out, and takes them in again once shown.
TEST_P(RunRemoval, TheRunsPagedLeaveHiddenRunsOut) {
  const std::vector<NewRun> runs = SharingRuns();
  Fed fed = Feed(runs);
  ASSERT_TRUE(fed.store->SetRunHidden(fed.ids[0], true));
  ASSERT_TRUE(fed.store->SetRunHidden(fed.ids[4], true));
  std::vector<std::int64_t> expected = fed.ids;
  expected.erase(expected.begin() + 4);
  expected.erase(expected.begin());
  EXPECT_EQ(fed.store->RunIdsAfter(0, 100), expected);
  EXPECT_EQ(fed.store->RunIdsAfter(fed.ids[3], 1), std::vector<std::int64_t>{fed.ids[5]});
  ASSERT_TRUE(fed.store->SetRunHidden(fed.ids[4], false));
  EXPECT_EQ(fed.store->RunIdsAfter(fed.ids[3], 1), std::vector<std::int64_t>{fed.ids[4]});
}

// While one store hides and shows a run that shares games, another adds
// runs: every count stays right, and once shown the boards are those of the
// runs added one after another.
TEST_P(RunRemoval, HidingWhileAnotherStoreAddsRunsKeepsEveryCount) {
  if (GetParam() == StoreKind::Sqlite)
    GTEST_SKIP() << "SQLite lets one server write at a time: there is no race to lose";
  std::vector<NewRun> runs = SharingRuns();
  Fed fed = Feed(runs);
  const std::unique_ptr<Store> other = OpenStore(fed.database->Where());
  constexpr int kAdded = 40;
  std::vector<NewRun> added;
  for (int n = 0; n < kAdded; ++n) {
    // Scores of their own, so that the order of equal ones cannot differ;
    // some share a game with the run hidden and shown.
    std::vector<StoredGame> games = {Scored("new " + std::to_string(n), 1000 + n,
                                            {{1, 10'000'000 + static_cast<std::uint64_t>(n)}})};
    if (n % 4 == 0) games.push_back(Scored("B", 300, {{1, 3'000'000}}));
    added.push_back(MakeRun("added " + std::to_string(n), std::move(games), 100, kAt + 9 * kDay));
  }
  std::string failure;
  std::atomic<bool> adding{true};
  std::jthread adder([&] {
    try {
      for (const NewRun& run : added)
        other->AddRun(run);
    } catch (const std::exception& e) {
      failure = e.what();
    }
    adding = false;
  });
  int flips = 0;
  while (adding || flips % 2 != 0) {
    ASSERT_TRUE(fed.store->SetRunHidden(fed.ids[0], flips % 2 == 0));
    ++flips;
  }
  adder.join();
  EXPECT_EQ(failure, "");
  runs.insert(runs.end(), added.begin(), added.end());
  const Board board = fed.store->ReadBoard({.limit = 1000});
  EXPECT_EQ(board.total, static_cast<std::int64_t>(board.entries.size()));
  Fed inOrder = Feed(runs);
  EXPECT_EQ(EveryBoard(*fed.store, runs), EveryBoard(*inOrder.store, runs));
}

INSTANTIATE_TEST_SUITE_P(Databases, RunRemoval,
                         ::testing::Values(StoreKind::Sqlite, StoreKind::Postgres),
                         [](const auto& instance) {
                           return instance.param == StoreKind::Sqlite ? "Sqlite" : "Postgres";
                         });

}  // namespace
}  // namespace zizuvu::test
