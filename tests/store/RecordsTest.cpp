#include <gtest/gtest.h>

#include <thread>

#include "host/store/PostgresConnection.h"
#include "host/store/Records.h"
#include "host/store/SqliteConnection.h"
#include "host/store/Store.h"
#include "store/TestDatabase.h"

namespace zizuvu::test {
namespace {

constexpr std::int64_t kDay = 86'400;
constexpr std::int64_t kStart = 1'800'000'000;

// What a record shows of its game and when it stood.
struct Held {
  std::string name;
  int score = 0;
  std::uint64_t us = 0;
  std::int64_t since = 0;
  std::optional<std::int64_t> until;
  bool operator==(const Held&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Held& held) {
  return out << held.name << " " << held.score << " " << held.us << " from " << held.since << " to "
             << (held.until ? std::to_string(*held.until) : "now");
}

std::vector<Held> HeldOf(const std::vector<Record>& records) {
  std::vector<Held> held;
  for (const Record& record : records)
    held.push_back({record.name, record.score, record.timeUs, record.since, record.until});
  return held;
}

// A run of one game of `score`, named as its digest, received on day `day`.
NewRun ScoreRun(const std::string& name, int score, int day, Speed speed = Speed::Normal,
                int pace = 100) {
  StoredGame game = MakeGame(name, score, 3, name);
  game.speed = speed;
  return MakeRun(name, {game}, pace, kStart + day * kDay);
}

// A run of one game on board of times `board` in `us`.
NewRun TimedRun(const std::string& name, int board, std::uint64_t us, int day) {
  StoredGame game = MakeGame(name, 50, 2, name);
  game.times = {{board, us}};
  return MakeRun(name, {game}, 100, kStart + day * kDay);
}

std::int64_t On(int day) {
  return kStart + day * kDay;
}

class Records : public ::testing::TestWithParam<StoreKind> {
 protected:
  void SetUp() override {
    if (GetParam() == StoreKind::Postgres && TestPostgresUrl().empty())
      GTEST_SKIP() << "ZIZUVU_TEST_PG is not set: run under tests/hall/with-postgres.sh";
    database_ = std::make_unique<TestDatabase>(GetParam());
    store_ = OpenStore(database_->Where());
  }

  // A bare connection to the test's database, beside the store.
  std::unique_ptr<SqlConnection> BareConnection() {
    if (GetParam() == StoreKind::Sqlite)
      return std::make_unique<SqliteConnection>(database_->Where(),
                                                std::make_shared<std::timed_mutex>());
    return std::make_unique<PostgresConnection>(database_->Where());
  }

  std::vector<Held> ScoreRecords(Speed speed = Speed::Normal, int pace = 100) {
    return HeldOf(store_->ReadRecords(std::nullopt, speed, pace, kMostRecords, 0));
  }

  std::unique_ptr<TestDatabase> database_;
  std::unique_ptr<Store> store_;
};

TEST_P(Records, OnlyAScoreAboveEveryEarlierOneIsARecordUntilTheNext) {
  const struct {
    std::string name;
    int score;
    Speed speed = Speed::Normal;
    int pace = 100;
  } runs[] = {
      {"first", 100},
      {"lower", 50},
      {"higher", 300},
      {"tied", 300},
      {"fast", 10, Speed::Fast},
      {"slower pace", 20, Speed::Normal, 80},
      {"highest", 301},
      {"fast higher", 20, Speed::Fast},
      {"fast lower", 5, Speed::Fast},
  };
  int day = 0;
  for (const auto& run : runs)
    store_->AddRun(ScoreRun(run.name, run.score, day++, run.speed, run.pace));
  EXPECT_EQ(ScoreRecords(), (std::vector<Held>{{"first", 100, 0, On(0), On(2)},
                                               {"higher", 300, 0, On(2), On(6)},
                                               {"highest", 301, 0, On(6), std::nullopt}}));
  EXPECT_EQ(ScoreRecords(Speed::Fast),
            (std::vector<Held>{{"fast", 10, 0, On(4), On(7)}, {"fast higher", 20, 0, On(7), {}}}));
  EXPECT_EQ(ScoreRecords(Speed::Normal, 80),
            (std::vector<Held>{{"slower pace", 20, 0, On(5), {}}}));
  EXPECT_EQ(ScoreRecords(Speed::Normal, 90), (std::vector<Held>{}));
  // No board of times has a game, so none has a record.
  EXPECT_EQ(store_->ReadRecords(kFullClearBoard, Speed::Normal, 100, kMostRecords, 0).size(), 0u);

  const std::vector<Record> records = store_->ReadRecords(std::nullopt, Speed::Normal, 100, 1, 1);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].timed, std::nullopt);
  EXPECT_EQ(records[0].speed, Speed::Normal);
  EXPECT_EQ(records[0].pace, 100);
  EXPECT_EQ(records[0].level, 3);
  EXPECT_EQ(records[0].version, "1.0.0");
  EXPECT_EQ(records[0].playerId, 0);
  EXPECT_EQ(store_->Run(records[0].run).value().identity, "recording:higher");
}

TEST_P(Records, ARunRecordsItsRankedGameOnlyAndARecordingTwiceOnce) {
  StoredGame best = MakeGame("best", 500, 4, "BEST");
  StoredGame worse = MakeGame("worse", 400, 2, "WORSE");
  store_->AddRun(MakeRun("both", {worse, best, MakeGame("zero", 0)}, 100, On(1)));
  store_->AddRun(MakeRun("both", {worse, best}, 100, On(2)));
  // The same game again ranks in no other run, and so beats nothing.
  store_->AddRun(MakeRun("again", {best}, 100, On(3)));
  EXPECT_EQ(ScoreRecords(), (std::vector<Held>{{"BEST", 500, 0, On(1), {}}}));
}

TEST_P(Records, OnlyATimeBelowEveryEarlierOneIsARecordOnEachBoardOfTimes) {
  store_->AddRun(TimedRun("a", 1, 9'000'000, 0));
  store_->AddRun(TimedRun("b", 1, 9'500'000, 1));
  store_->AddRun(TimedRun("c", 1, 9'000'000, 2));
  store_->AddRun(TimedRun("d", 1, 8'000'000, 3));
  store_->AddRun(TimedRun("e", kFullClearBoard, 600'000'000, 4));
  store_->AddRun(TimedRun("f", 2, 1'000'000, 5));
  const auto times = [&](int board) {
    return HeldOf(store_->ReadRecords(board, Speed::Normal, 100, kMostRecords, 0));
  };
  EXPECT_EQ(times(1), (std::vector<Held>{{"a", 50, 9'000'000, On(0), On(3)},
                                         {"d", 50, 8'000'000, On(3), {}}}));
  EXPECT_EQ(times(kFullClearBoard), (std::vector<Held>{{"e", 50, 600'000'000, On(4), {}}}));
  EXPECT_EQ(times(2), (std::vector<Held>{{"f", 50, 1'000'000, On(5), {}}}));
  EXPECT_EQ(times(3), (std::vector<Held>{}));
  // Each of them ranks on the scores' board too, where only the first beat all before.
  EXPECT_EQ(ScoreRecords(), (std::vector<Held>{{"a", 50, 0, On(0), {}}}));
}

TEST_P(Records, ABoardsRecordsArePagedOldestFirstAndTheNewestComeFromEveryBoard) {
  for (int i = 0; i < 120; ++i)
    store_->AddRun(ScoreRun("r" + std::to_string(i), 10 + i, i));
  store_->AddRun(TimedRun("timed", 4, 5'000'000, 200));
  std::vector<std::int64_t> sinces;
  for (int offset = 0; offset < 130; offset += 7) {
    const std::vector<Record> page =
        store_->ReadRecords(std::nullopt, Speed::Normal, 100, 7, offset);
    for (const Record& record : page)
      sinces.push_back(record.since);
  }
  ASSERT_EQ(sinces.size(), 120u);
  for (std::size_t i = 0; i < sinces.size(); ++i)
    EXPECT_EQ(sinces[i], On(static_cast<int>(i)));
  EXPECT_EQ(store_->ReadRecords(std::nullopt, Speed::Normal, 100, 1000, 0).size(),
            static_cast<std::size_t>(kMostRecords));
  EXPECT_EQ(store_->ReadRecords(std::nullopt, Speed::Normal, 100, 10, 115).size(), 5u);

  const std::vector<Record> newest = store_->NewestRecords(3);
  ASSERT_EQ(newest.size(), 3u);
  EXPECT_EQ(HeldOf(newest), (std::vector<Held>{{"timed", 50, 5'000'000, On(200), {}},
                                               {"r119", 129, 0, On(119), {}},
                                               {"r118", 128, 0, On(118), On(119)}}));
  EXPECT_EQ(newest[0].timed, 4);
  EXPECT_EQ(newest[1].timed, std::nullopt);
  EXPECT_EQ(store_->NewestRecords(1000).size(), static_cast<std::size_t>(kMostRecords));
}

// Runs of both speeds on the scores' board and on two boards of times.
void AddMixedRuns(Store& store) {
  const int scores[] = {30, 10, 40, 40, 20, 50, 45};
  for (int i = 0; i < 7; ++i) {
    store.AddRun(
        ScoreRun("s" + std::to_string(i), scores[i], i, i % 3 == 2 ? Speed::Fast : Speed::Normal));
  }
  const std::uint64_t times[] = {7'000, 9'000, 6'000, 6'000, 5'000};
  for (int i = 0; i < 5; ++i)
    store.AddRun(TimedRun("t" + std::to_string(i), 1 + i % 2, times[i], 10 + i));
}

TEST_P(Records, AnOlderDatabasesRunsGetTheHistoryTheyWouldHaveHad) {
  AddMixedRuns(*store_);
  const auto every = [&] {
    std::vector<std::vector<Held>> boards;
    for (const Speed speed : {Speed::Normal, Speed::Fast}) {
      boards.push_back(HeldOf(store_->ReadRecords(std::nullopt, speed, 100, kMostRecords, 0)));
      for (int board = kFullClearBoard; board <= kLevelBoards; ++board)
        boards.push_back(HeldOf(store_->ReadRecords(board, speed, 100, kMostRecords, 0)));
    }
    return boards;
  };
  const std::vector<std::vector<Held>> kept = every();
  // 30, 40 and 45 of the normal speed, then the first timed run's 50.
  EXPECT_EQ(kept[0].size(), 4u);
  store_.reset();
  // The database as the servers before kept it: no history.
  BareConnection()->Execute(
      std::string(kNoPlayers) + kRunsStayOnTheBoards +
      "DROP TABLE records; DROP TABLE record_holders; DROP INDEX ranked_games_arrivals; "
      "DROP INDEX timed_games_arrivals; DELETE FROM schema_version WHERE version > "
      "5");
  store_ = OpenStore(database_->Where());
  EXPECT_EQ(every(), kept);
  // And the records go on from there.
  store_->AddRun(ScoreRun("later", 60, 30));
  store_->AddRun(ScoreRun("lower", 55, 31));
  EXPECT_EQ(ScoreRecords().back(), (Held{"later", 60, 0, On(30), {}}));
  EXPECT_EQ(ScoreRecords().at(3).until, On(30));
}

TEST_P(Records, ABoardMadeAgainWithoutARecordsGameHasTheHistoryOfTheRest) {
  for (const auto& [name, score] : {std::pair{"a", 10}, {"b", 30}, {"c", 20}, {"d", 25}, {"e", 40}})
    store_->AddRun(ScoreRun(name, score, static_cast<int>(name[0] - 'a')));
  const std::unique_ptr<SqlConnection> bare = BareConnection();
  InTransaction(*bare, [](SqlConnection& connection) {
    // Game b taken off the boards, as a run hidden would be.
    connection.Execute(
        "DELETE FROM board_places WHERE ranked_id IN (SELECT id FROM ranked_games WHERE name = "
        "'b'); DELETE FROM ranked_games WHERE name = 'b'");
    RebuildBoardRecords(connection, std::nullopt, Speed::Normal, 100);
    return 0;
  });
  EXPECT_EQ(ScoreRecords(), (std::vector<Held>{{"a", 10, 0, On(0), On(2)},
                                               {"c", 20, 0, On(2), On(3)},
                                               {"d", 25, 0, On(3), On(4)},
                                               {"e", 40, 0, On(4), {}}}));
  // The board's standing record is held as made again: 35 beats it.
  store_->AddRun(ScoreRun("f", 35, 5));
  store_->AddRun(ScoreRun("g", 41, 6));
  EXPECT_EQ(ScoreRecords().back(), (Held{"g", 41, 0, On(6), {}}));
  EXPECT_EQ(ScoreRecords().size(), 5u);
}

// A run hidden, shown or deleted changes the history of each board it was on,
// the score board's and the times'.
TEST_P(Records, HidingShowingAndDeletingARunMakeItsBoardsHistoriesAgain) {
  std::vector<std::int64_t> ids;
  for (const auto& [name, score] : {std::pair{"a", 10}, {"b", 30}, {"c", 20}, {"d", 40}})
    ids.push_back(store_->AddRun(ScoreRun(name, score, static_cast<int>(name[0] - 'a'))).id);
  const std::int64_t slow = store_->AddRun(TimedRun("slow", 3, 9'000'000, 4)).id;
  const std::int64_t fast = store_->AddRun(TimedRun("fast", 3, 5'000'000, 5)).id;
  const auto times = [&] { return HeldOf(store_->ReadRecords(3, Speed::Normal, 100, 100, 0)); };
  const std::vector<Held> all = {{"a", 10, 0, On(0), On(1)},
                                 {"b", 30, 0, On(1), On(3)},
                                 {"d", 40, 0, On(3), On(4)},
                                 {"slow", 50, 0, On(4), {}}};
  ASSERT_EQ(ScoreRecords(), all);

  ASSERT_TRUE(store_->SetRunHidden(ids[1], true));
  EXPECT_EQ(ScoreRecords(), (std::vector<Held>{{"a", 10, 0, On(0), On(2)},
                                               {"c", 20, 0, On(2), On(3)},
                                               {"d", 40, 0, On(3), On(4)},
                                               {"slow", 50, 0, On(4), {}}}));
  ASSERT_TRUE(store_->SetRunHidden(ids[1], false));
  EXPECT_EQ(ScoreRecords(), all);

  ASSERT_TRUE(store_->SetRunHidden(slow, true));
  EXPECT_EQ(times(), (std::vector<Held>{{"fast", 50, 5'000'000, On(5), {}}}));
  ASSERT_TRUE(store_->DeleteRun(fast));
  EXPECT_EQ(times(), (std::vector<Held>{}));
  ASSERT_TRUE(store_->SetRunHidden(slow, false));
  EXPECT_EQ(times(), (std::vector<Held>{{"slow", 50, 9'000'000, On(4), {}}}));
  EXPECT_FALSE(store_->Run(fast));
  EXPECT_FALSE(store_->Recording(fast));
  // A deleted run's id is never another's.
  EXPECT_GT(store_->AddRun(ScoreRun("e", 5, 6)).id, fast);
}

TEST_P(Records, RunsStoredAtOnceByTwoServersMakeOneChainOfRisingRecords) {
  std::unique_ptr<Store> other = OpenStore(database_->Where());
  constexpr int kThreads = 8;
  constexpr int kRunsEach = 6;
  std::vector<std::string> failures(kThreads);
  {
    std::vector<std::jthread> threads;
    for (int t = 0; t < kThreads; ++t) {
      threads.emplace_back([&, t] {
        try {
          for (int i = 0; i < kRunsEach; ++i) {
            const std::string name = std::to_string(t) + "/" + std::to_string(i);
            (t % 2 == 0 ? *store_ : *other).AddRun(ScoreRun(name, 100 + i * kThreads + t, i));
          }
        } catch (const std::exception& e) {
          failures[t] = e.what();
        }
      });
    }
  }
  for (const std::string& failure : failures)
    EXPECT_EQ(failure, "");
  const std::vector<Record> records =
      store_->ReadRecords(std::nullopt, Speed::Normal, 100, kMostRecords, 0);
  ASSERT_FALSE(records.empty());
  EXPECT_EQ(records.back().score, 100 + kRunsEach * kThreads - 1);
  for (std::size_t i = 1; i < records.size(); ++i) {
    EXPECT_GT(records[i].score, records[i - 1].score);
    EXPECT_EQ(records[i - 1].until, records[i].since);
  }
  EXPECT_EQ(records.back().until, std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Databases, Records,
                         ::testing::Values(StoreKind::Sqlite, StoreKind::Postgres),
                         [](const auto& instance) {
                           return instance.param == StoreKind::Sqlite ? "Sqlite" : "Postgres";
                         });

}  // namespace
}  // namespace zizuvu::test
