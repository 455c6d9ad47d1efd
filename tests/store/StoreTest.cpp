#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <thread>

#include "host/store/PostgresConnection.h"
#include "host/store/SqliteConnection.h"
#include "host/store/Store.h"
#include "store/TestDatabase.h"

namespace zizuvu::test {
namespace {

using Ranks = std::vector<std::optional<std::int64_t>>;

// Undoes the boards of times and the history of records, for a database as
// the servers before kept it.
constexpr const char* kNoTimeBoards =
    "DROP TABLE records; DROP TABLE record_holders; DROP INDEX ranked_games_arrivals; "
    "DROP TABLE time_places; DROP TABLE time_blocks; DROP TABLE timed_games; ";

// A game with times on boards of times.
StoredGame TimedGame(const std::string& digest, std::vector<BoardTime> times,
                     Speed speed = Speed::Normal) {
  StoredGame game = MakeGame(digest, 40, 2, digest);
  game.times = std::move(times);
  game.speed = speed;
  return game;
}

// The (name, time) of each entry, in order.
std::vector<std::pair<std::string, std::uint64_t>> TimesOn(const Board& board) {
  std::vector<std::pair<std::string, std::uint64_t>> times;
  for (const BoardEntry& entry : board.entries)
    times.emplace_back(entry.name, entry.timeUs);
  return times;
}

// Every case runs on SQLite and on PostgreSQL alike.
class HallStore : public ::testing::TestWithParam<StoreKind> {
 protected:
  // A skip returns from here and keeps the test body from running, so the two pointers may stay
  // null.
  void SetUp() override {
    if (GetParam() == StoreKind::Postgres && TestPostgresUrl().empty())
      GTEST_SKIP() << "ZIZUVU_TEST_PG is not set: run under tests/hall/with-postgres.sh";
    database_ = std::make_unique<TestDatabase>(GetParam());
    store_ = OpenStore(database_->Where());
  }

  // Reads the run anew instead of trusting AddRun's answer, because runs added since may have
  // changed the ranks. An unknown id makes value() throw and fails the test.
  Ranks RanksOf(std::int64_t id) {
    Ranks ranks;
    const StoredRun run = store_->Run(id).value();
    for (const StoredGame& game : run.games)
      ranks.push_back(game.rank);
    return ranks;
  }

  // A bare connection to the test's database, beside the store, to make it
  // as an older server kept it.
  std::unique_ptr<SqlConnection> BareConnection() {
    if (GetParam() == StoreKind::Sqlite)
      return std::make_unique<SqliteConnection>(database_->Where(),
                                                std::make_shared<std::timed_mutex>());
    return std::make_unique<PostgresConnection>(database_->Where());
  }

  // Declared before the store so that it is destroyed after it: the store is closed by the time
  // its database is removed.
  std::unique_ptr<TestDatabase> database_;
  std::unique_ptr<Store> store_;
};

TEST_P(HallStore, AddsARunAndReadsItBack) {
  const NewRun run = MakeRun("at 0 key 1\nat 5 key 2\n",
                             {MakeGame("g1", 300, 4, "ANNA"), MakeGame("g2", 500, 6, std::nullopt)},
                             100, 1'800'000'123);
  const StoredRun added = store_->AddRun(run);
  EXPECT_GT(added.id, 0);
  EXPECT_FALSE(added.existed);
  EXPECT_EQ(added.identity, run.identity);
  EXPECT_EQ(added.version, "1.0.0");
  EXPECT_EQ(added.pace, 100);
  EXPECT_EQ(added.received, 1'800'000'123);
  ASSERT_EQ(added.games.size(), 2u);
  EXPECT_EQ(added.games[0].score, 300);
  EXPECT_EQ(added.games[0].level, 4);
  EXPECT_EQ(added.games[0].name, "ANNA");
  EXPECT_EQ(added.games[0].virtualUs, 61'500'000u);
  EXPECT_EQ(added.games[0].identity, "g1");
  EXPECT_EQ(added.games[1].name, std::nullopt);
  EXPECT_EQ((Ranks{added.games[0].rank, added.games[1].rank}), (Ranks{std::nullopt, 1}));

  const std::optional<StoredRun> read = store_->Run(added.id);
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->identity, run.identity);
  EXPECT_EQ(read->received, 1'800'000'123);
  ASSERT_EQ(read->games.size(), 2u);
  EXPECT_EQ(read->games[1].score, 500);
  EXPECT_EQ(read->games[1].level, 6);
  EXPECT_EQ(read->games[1].identity, "g2");
  EXPECT_EQ(RanksOf(added.id), (Ranks{std::nullopt, 1}));
  EXPECT_EQ(store_->Recording(added.id), run.recording);

  EXPECT_EQ(store_->Run(added.id + 1), std::nullopt);
  EXPECT_EQ(store_->Recording(added.id + 1), std::nullopt);
}

TEST_P(HallStore, RunIdsArePagedInOrderFromAfterAnyId) {
  EXPECT_TRUE(store_->RunIdsAfter(0, 10).empty());
  std::vector<std::int64_t> ids;
  for (int run = 0; run < 7; ++run)
    ids.push_back(store_->AddRun(MakeRun("at 0 key " + std::to_string(run) + "\n", {})).id);
  store_->AddRun(MakeRun("at 0 key 3\n", {}));  // stored before: no new id
  std::vector<std::int64_t> paged;
  for (std::int64_t after = 0;;) {
    const std::vector<std::int64_t> page = store_->RunIdsAfter(after, 3);
    if (page.empty()) break;
    EXPECT_LE(page.size(), 3u);
    paged.insert(paged.end(), page.begin(), page.end());
    after = page.back();
  }
  EXPECT_EQ(paged, ids);
  EXPECT_EQ(store_->RunIdsAfter(ids[4], 100),
            std::vector<std::int64_t>(ids.begin() + 5, ids.end()));
  EXPECT_TRUE(store_->RunIdsAfter(ids.back(), 100).empty());
}

TEST_P(HallStore, ARunThatEndedNoGameIsStoredWithoutGames) {
  const StoredRun added = store_->AddRun(MakeRun("at 0 key 1\n", {}));
  EXPECT_TRUE(store_->Run(added.id).value().games.empty());
  EXPECT_EQ(store_->ReadBoard({}).total, 0);
}

TEST_P(HallStore, TheSameRecordingTwiceIsOneRun) {
  const NewRun run = MakeRun("at 0 key 1\n", {MakeGame("g1", 300)});
  const StoredRun first = store_->AddRun(run);
  const std::int64_t generation = store_->Generation();
  const StoredRun second = store_->AddRun(run);
  EXPECT_TRUE(second.existed);
  EXPECT_EQ(second.id, first.id);
  ASSERT_EQ(second.games.size(), 1u);
  EXPECT_EQ(second.games[0].rank, 1);
  EXPECT_EQ(store_->Generation(), generation);
  EXPECT_EQ(store_->ReadBoard({}).total, 1);

  store_->AddRun(MakeRun("at 0 key 2\n", {}));
  EXPECT_NE(store_->Generation(), generation);
}

TEST_P(HallStore, AGameRankedByAnEarlierRunIsNotRankedAgain) {
  const StoredRun first = store_->AddRun(MakeRun("session", {MakeGame("g1", 300)}));
  const StoredRun longer =
      store_->AddRun(MakeRun("session and more", {MakeGame("g1", 300), MakeGame("g2", 200)}));
  EXPECT_FALSE(longer.existed);
  EXPECT_EQ((Ranks{longer.games[0].rank, longer.games[1].rank}), (Ranks{std::nullopt, 2}));
  EXPECT_EQ(RanksOf(first.id), (Ranks{1}));

  const Board board = store_->ReadBoard({});
  EXPECT_EQ(board.total, 2);
  ASSERT_EQ(board.entries.size(), 2u);
  EXPECT_EQ(board.entries[0].run, first.id);
  EXPECT_EQ(board.entries[1].run, longer.id);
}

TEST_P(HallStore, ARunOfAnyNumberOfGamesIsStoredWholeInTheOrderPlayed) {
  std::int64_t ranked = 0;
  for (const std::size_t count : {1, 2, 3, 255, 256, 257, 600}) {
    std::vector<StoredGame> games;
    for (std::size_t i = 0; i < count; ++i) {
      const std::string digest = std::to_string(count) + "-" + std::to_string(i);
      games.push_back(MakeGame(digest, static_cast<int>(i * 37 % 1000),
                               static_cast<int>(i % 17 + 1),
                               i % 3 == 0 ? std::nullopt : std::optional("P" + digest)));
      games.back().virtualUs = i * 1'000'003;
    }
    const StoredRun added = store_->AddRun(MakeRun("run of " + std::to_string(count), games));
    const StoredRun read = store_->Run(added.id).value();
    // Every game is kept; the run ranks its best of more than 0 points.
    const auto best = std::max_element(
        games.begin(), games.end(), [](const auto& a, const auto& b) { return a.score < b.score; });
    for (const StoredRun& run : {added, read}) {
      ASSERT_EQ(run.games.size(), count);
      for (std::size_t i = 0; i < count; ++i) {
        const StoredGame& game = run.games[i];
        EXPECT_EQ(game.identity, games[i].identity) << count << " games, game " << i;
        EXPECT_EQ(game.score, games[i].score) << game.identity;
        EXPECT_EQ(game.level, games[i].level) << game.identity;
        EXPECT_EQ(game.name, games[i].name) << game.identity;
        EXPECT_EQ(game.virtualUs, games[i].virtualUs) << game.identity;
        EXPECT_EQ(game.rank.has_value(), best->score > 0 && game.identity == best->identity)
            << game.identity;
      }
    }
    if (best->score > 0) ++ranked;
    EXPECT_EQ(store_->ReadBoard({}).total, ranked);
  }
}

TEST_P(HallStore, AGameTwiceInOneRunIsStoredTwiceAndRankedOnce) {
  const StoredRun added = store_->AddRun(
      MakeRun("twice", {MakeGame("g1", 300), MakeGame("g2", 200), MakeGame("g1", 300)}));
  EXPECT_EQ(added.games.size(), 3u);
  EXPECT_EQ(RanksOf(added.id), (Ranks{1, std::nullopt, std::nullopt}));
  EXPECT_EQ(store_->ReadBoard({}).total, 1);
}

TEST_P(HallStore, RanksCountHigherScoresThenEarlierGamesOfTheSameScore) {
  // Scores in the order the games were stored, and each game's rank then.
  const std::vector<int> scores = {100, 300, 300, 200, 300, 0};
  const Ranks expected = {5, 1, 2, 4, 3, std::nullopt};
  std::vector<std::int64_t> runs;
  for (std::size_t i = 0; i < scores.size(); ++i) {
    const std::string digest = "g" + std::to_string(i);
    runs.push_back(store_->AddRun(MakeRun(digest, {MakeGame(digest, scores[i])})).id);
  }
  Ranks ranks;
  for (std::int64_t id : runs)
    ranks.push_back(RanksOf(id).at(0));
  EXPECT_EQ(ranks, expected);

  const Board board = store_->ReadBoard({});
  ASSERT_EQ(board.entries.size(), scores.size() - 1);
  EXPECT_EQ(board.total, 5);
  for (std::size_t i = 0; i < runs.size(); ++i) {
    if (!expected[i]) continue;
    const BoardEntry& entry = board.entries.at(static_cast<std::size_t>(*expected[i] - 1));
    EXPECT_EQ(entry.run, runs[i]) << "game " << i;
    EXPECT_EQ(entry.rank, *expected[i]) << "game " << i;
    EXPECT_EQ(entry.score, scores[i]) << "game " << i;
  }
}

TEST_P(HallStore, BoardsPageAndKeepToTheirPeriodAndPace) {
  // Ten games at full pace, a day apart from Friday 2027-01-22 on, scores
  // 100..1000; two at pace 60, in January and in February.
  constexpr std::int64_t kDay = 86'400;
  constexpr std::int64_t kStart = 1'800'000'000 + 7 * kDay;
  for (int i = 0; i < 10; ++i) {
    const std::string digest = "full" + std::to_string(i);
    store_->AddRun(
        MakeRun(digest, {MakeGame(digest, 100 * (i + 1), i + 1)}, 100, kStart + i * kDay));
  }
  for (int i = 0; i < 2; ++i) {
    const std::string digest = "slow" + std::to_string(i);
    store_->AddRun(MakeRun(digest, {MakeGame(digest, 5000 + i)}, 60, kStart + i * 10 * kDay));
  }

  constexpr auto kAll = BoardPeriod::All, kMonth = BoardPeriod::Month, kWeek = BoardPeriod::Week,
                 kDayOf = BoardPeriod::Day;
  // Days from Friday the 22nd: January ends on day 9 (Sunday the 31st);
  // Monday the 25th (day 3) and Monday February 1st (day 10) start weeks.
  struct Case {
    BoardQuery query;
    std::int64_t total;
    std::vector<int> scores;
    std::int64_t firstRank;
  };
  const auto at = [&](int day) { return kStart + day * kDay + 3600; };
  const std::vector<Case> cases = {
      {{100, kAll, 0, 3, 0}, 10, {1000, 900, 800}, 1},
      {{100, kAll, 0, 3, 3}, 10, {700, 600, 500}, 4},
      {{100, kAll, 0, 5, 8}, 10, {200, 100}, 9},
      {{100, kAll, 0, 5, 10}, 10, {}, 0},
      {{100, kMonth, at(0), 20, 0}, 10, {1000, 900, 800, 700, 600, 500, 400, 300, 200, 100}, 1},
      {{100, kMonth, at(10), 20, 0}, 0, {}, 0},
      {{100, kWeek, at(0), 20, 0}, 3, {300, 200, 100}, 1},
      {{100, kWeek, at(5), 2, 3}, 7, {700, 600}, 4},
      {{100, kWeek, at(9), 20, 6}, 7, {400}, 7},
      {{100, kDayOf, at(4), 20, 0}, 1, {500}, 1},
      {{100, kDayOf, at(4) - 9 * 3600 - 1, 20, 0}, 1, {400}, 1},
      {{100, kDayOf, at(12), 20, 0}, 0, {}, 0},
      {{60, kAll, 0, 20, 0}, 2, {5001, 5000}, 1},
      {{60, kMonth, at(9), 20, 0}, 1, {5000}, 1},
      {{60, kMonth, at(10), 20, 0}, 1, {5001}, 1},
      {{75, kAll, 0, 20, 0}, 0, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("pace " + std::to_string(c.query.pace) + " period " +
                 std::to_string(static_cast<int>(c.query.period)) + " at " +
                 std::to_string(c.query.at) + " offset " + std::to_string(c.query.offset));
    const Board board = store_->ReadBoard(c.query);
    EXPECT_EQ(board.total, c.total);
    std::vector<int> scores;
    for (std::size_t i = 0; i < board.entries.size(); ++i) {
      const BoardEntry& entry = board.entries[i];
      scores.push_back(entry.score);
      EXPECT_EQ(entry.rank, c.firstRank + static_cast<std::int64_t>(i));
      EXPECT_GE(entry.received, PeriodBegins(c.query.period, c.query.at));
    }
    EXPECT_EQ(scores, c.scores);
  }

  const BoardEntry top = store_->ReadBoard({100, kAll, 0, 1, 0}).entries.at(0);
  EXPECT_EQ(top.level, 10);
  EXPECT_EQ(top.name, "ANNA");
  EXPECT_EQ(top.received, kStart + 9 * kDay);
}

// The scores a board's first page shows.
std::vector<int> ScoresOn(const Board& board) {
  std::vector<int> scores;
  for (const BoardEntry& entry : board.entries)
    scores.push_back(entry.score);
  return scores;
}

TEST_P(HallStore, EachSpeedRanksOnBoardsOfItsOwn) {
  const auto played = [](const std::string& digest, int score, Speed speed) {
    StoredGame game = MakeGame(digest, score);
    game.speed = speed;
    return game;
  };
  constexpr std::int64_t kJanuary = 1'800'000'000, kFebruary = kJanuary + 30 * 86'400;
  store_->AddRun(MakeRun("n1", {played("n1", 300, Speed::Normal)}, 100, kJanuary));
  store_->AddRun(MakeRun("f1", {played("f1", 500, Speed::Fast)}, 100, kJanuary));
  const StoredRun fast = store_->AddRun(MakeRun(
      "f2", {played("f2a", 200, Speed::Fast), played("f2b", 900, Speed::Fast)}, 100, kFebruary));
  store_->AddRun(MakeRun("f3", {played("f3", 700, Speed::Fast)}, 80, kFebruary));

  EXPECT_EQ(fast.games.at(0).speed, Speed::Fast);
  EXPECT_EQ(RanksOf(fast.id), (Ranks{std::nullopt, 1}));
  EXPECT_EQ(store_->Run(fast.id).value().games.at(1).speed, Speed::Fast);
  const struct {
    BoardQuery query;
    std::vector<int> scores;
  } cases[] = {
      {{.speed = Speed::Normal}, {300}},
      {{.speed = Speed::Fast}, {900, 500}},
      {{.period = BoardPeriod::Month, .at = kJanuary, .speed = Speed::Fast}, {500}},
      {{.period = BoardPeriod::Month, .at = kFebruary, .speed = Speed::Normal}, {}},
      {{.period = BoardPeriod::Day, .at = kFebruary, .speed = Speed::Fast}, {900}},
      {{.pace = 80, .speed = Speed::Fast}, {700}},
      {{.pace = 80, .speed = Speed::Normal}, {}},
      {{.offset = 1, .speed = Speed::Fast}, {500}},
  };
  for (const auto& c : cases) {
    const Board board = store_->ReadBoard(c.query);
    EXPECT_EQ(ScoresOn(board), c.scores)
        << "pace " << c.query.pace << " speed " << static_cast<int>(c.query.speed) << " period "
        << static_cast<int>(c.query.period) << " offset " << c.query.offset;
  }
  EXPECT_EQ(store_->ReadBoard({.speed = Speed::Fast}).total, 2);
}

TEST_P(HallStore, GamesStoredBeforeSpeedsReadAsNormalAndKeepTheirBoards) {
  for (const int score : {300, 500, 100}) {
    const std::string digest = "before " + std::to_string(score);
    store_->AddRun(MakeRun(digest, {MakeGame(digest, score)}));
  }
  store_.reset();
  {
    // The database as the servers before kept it: no speeds anywhere.
    const std::unique_ptr<SqlConnection> old = BareConnection();
    std::string statements =
        std::string(kNoPlayers) + kRunsStayOnTheBoards + kNoTimeBoards +
        "ALTER TABLE games DROP COLUMN speed; ALTER TABLE ranked_games DROP COLUMN speed; "
        "DROP INDEX board_places_order; ALTER TABLE board_places DROP COLUMN speed; "
        "CREATE UNIQUE INDEX board_places_order ON board_places "
        "(pace, period, bucket, score DESC, tie);";
    for (const std::string column : {"score", "block"}) {
      const std::string table = "board_" + column + "s";
      statements +=
          "CREATE TABLE old_counts (pace INTEGER NOT NULL, period INTEGER NOT NULL, "
          "bucket BIGINT NOT NULL, " +
          column +
          " INTEGER NOT NULL, games BIGINT NOT NULL, PRIMARY KEY (pace, period, "
          "bucket, " +
          column + ")); INSERT INTO old_counts SELECT pace, period, bucket, " + column +
          ", games FROM " + table + "; DROP TABLE " + table +
          "; ALTER TABLE old_counts RENAME TO " + table + ";";
    }
    old->Execute(statements + "DELETE FROM schema_version WHERE version > 3");
  }
  store_ = OpenStore(database_->Where());
  const Board board = store_->ReadBoard({});
  EXPECT_EQ(ScoresOn(board), (std::vector<int>{500, 300, 100}));
  EXPECT_EQ(board.total, 3);
  EXPECT_EQ(store_->ReadBoard({.period = BoardPeriod::Day, .at = 1'800'000'000}).total, 3);
  EXPECT_EQ(store_->Run(board.entries.at(0).run).value().games.at(0).speed, Speed::Normal);
  EXPECT_EQ(store_->ReadBoard({.speed = Speed::Fast}).total, 0);

  StoredGame fast = MakeGame("after", 400);
  fast.speed = Speed::Fast;
  EXPECT_EQ(store_->AddRun(MakeRun("after", {fast})).games.at(0).rank, 1);
  EXPECT_EQ(store_->AddRun(MakeRun("normal", {MakeGame("normal", 400)})).games.at(0).rank, 2);
  EXPECT_EQ(ScoresOn(store_->ReadBoard({})), (std::vector<int>{500, 400, 300, 100}));
  EXPECT_EQ(ScoresOn(store_->ReadBoard({.speed = Speed::Fast})), (std::vector<int>{400}));
}

// The games of each run, by score, and the rank each game has after all
// the runs are stored (0: not ranked).
struct RankingCase {
  const char* name;
  std::vector<std::vector<int>> runs;
  std::vector<std::vector<int>> ranks;
};

TEST_P(HallStore, ARunRanksItsBestGameOfMoreThanNoPointsAndKeepsEveryGame) {
  const std::vector<RankingCase> cases = {
      {"the best game, wherever it is", {{100, 300, 200}, {50, 40}}, {{0, 1, 0}, {2, 0}}},
      {"the first of equal best games", {{300, 300}, {300}}, {{1, 0}, {2}}},
      {"no game of 0 points", {{0, 0}, {0}, {5, 0}}, {{0, 0}, {0}, {1, 0}}},
      {"ties in the order the runs came", {{7}, {9}, {7}, {7, 1}}, {{2}, {1}, {3}, {4, 0}}},
  };
  for (const RankingCase& c : cases) {
    SCOPED_TRACE(c.name);
    TestDatabase database(GetParam());
    const std::unique_ptr<Store> store = OpenStore(database.Where());
    std::vector<std::int64_t> ids;
    for (std::size_t r = 0; r < c.runs.size(); ++r) {
      std::vector<StoredGame> games;
      for (std::size_t g = 0; g < c.runs[r].size(); ++g) {
        const std::string digest = std::to_string(r) + "/" + std::to_string(g);
        games.push_back(MakeGame(digest, c.runs[r][g]));
      }
      ids.push_back(store->AddRun(MakeRun("run " + std::to_string(r), games)).id);
    }
    std::int64_t ranked = 0;
    for (std::size_t r = 0; r < c.runs.size(); ++r) {
      const StoredRun run = store->Run(ids[r]).value();
      ASSERT_EQ(run.games.size(), c.runs[r].size());
      for (std::size_t g = 0; g < run.games.size(); ++g) {
        EXPECT_EQ(run.games[g].score, c.runs[r][g]);
        const std::int64_t rank = c.ranks[r][g];
        EXPECT_EQ(run.games[g].rank, rank ? std::optional(rank) : std::nullopt)
            << "run " << r << " game " << g;
        ranked += rank ? 1 : 0;
      }
    }
    const Board board = store->ReadBoard({.limit = 100});
    EXPECT_EQ(board.total, ranked);
    for (const BoardEntry& entry : board.entries) {
      const auto run = std::find(ids.begin(), ids.end(), entry.run) - ids.begin();
      const auto& ranks = c.ranks.at(static_cast<std::size_t>(run));
      EXPECT_NE(std::find(ranks.begin(), ranks.end(), entry.rank), ranks.end())
          << "rank " << entry.rank;
    }
  }
}

TEST_P(HallStore, ARunWhoseBestGameIsRankedElsewhereRanksItsNextBest) {
  store_->AddRun(MakeRun("first", {MakeGame("best", 500)}));
  const StoredRun later = store_->AddRun(
      MakeRun("later", {MakeGame("best", 500), MakeGame("next", 400), MakeGame("last", 300)}));
  EXPECT_EQ((Ranks{later.games[0].rank, later.games[1].rank, later.games[2].rank}),
            (Ranks{std::nullopt, 2, std::nullopt}));
  const StoredRun only = store_->AddRun(MakeRun("only ranked ones", {MakeGame("best", 500)}));
  EXPECT_EQ(only.games.at(0).rank, std::nullopt);
  EXPECT_EQ(store_->ReadBoard({}).total, 2);
}

// Many runs of few scores, over the end of a month and of a week: every
// page of every board, from every offset, is the boards' order cut there,
// and each run's rank is its place on the all-time board.
TEST_P(HallStore, EveryPageOfEveryBoardFollowsScoreThenArrival) {
  constexpr std::int64_t kHour = 3600;
  // Sunday 2027-01-31 12:00 UTC: the 31st is the last day of a week and a month.
  constexpr std::int64_t kNoon = 1'801'396'800;
  struct Stored {
    int pace;
    int score;
    std::int64_t received;
    std::int64_t run;
  };
  std::vector<Stored> stored;
  for (int i = 0; i < 60; ++i) {
    const int pace = i % 4 == 0 ? 80 : 100;
    const int score = (i * 7) % 5 * 10;  // 0, 10, 20, 30, 40: ties, and games of 0 points
    const std::int64_t received = kNoon + (i - 30) * kHour / 2;
    const std::string digest = "g" + std::to_string(i);
    const StoredRun run =
        store_->AddRun(MakeRun(digest, {MakeGame(digest, score)}, pace, received));
    stored.push_back({pace, score, received, run.id});
  }
  for (const int pace : {80, 100}) {
    for (const BoardPeriod period :
         {BoardPeriod::All, BoardPeriod::Month, BoardPeriod::Week, BoardPeriod::Day}) {
      for (const std::int64_t at : {kNoon - 12 * kHour, kNoon + 13 * kHour}) {
        std::vector<Stored> expected;
        for (const Stored& s : stored)
          if (s.pace == pace && s.score > 0 &&
              PeriodBucket(period, s.received) == PeriodBucket(period, at))
            expected.push_back(s);
        std::stable_sort(expected.begin(), expected.end(),
                         [](const Stored& a, const Stored& b) { return a.score > b.score; });
        for (int offset = 0; offset <= static_cast<int>(expected.size()); ++offset) {
          SCOPED_TRACE("pace " + std::to_string(pace) + " period " +
                       std::to_string(static_cast<int>(period)) + " at " + std::to_string(at) +
                       " offset " + std::to_string(offset));
          const Board board = store_->ReadBoard({pace, period, at, 7, offset});
          EXPECT_EQ(board.total, static_cast<std::int64_t>(expected.size()));
          const std::size_t size = std::min<std::size_t>(7, expected.size() - offset);
          ASSERT_EQ(board.entries.size(), size);
          for (std::size_t i = 0; i < size; ++i) {
            EXPECT_EQ(board.entries[i].run, expected[offset + i].run);
            EXPECT_EQ(board.entries[i].rank, offset + static_cast<std::int64_t>(i) + 1);
          }
        }
        if (period != BoardPeriod::All) continue;
        for (std::size_t place = 0; place < expected.size(); ++place)
          EXPECT_EQ(RanksOf(expected[place].run), (Ranks{static_cast<std::int64_t>(place) + 1}));
        for (const Stored& s : stored) {
          if (s.score == 0) {
            EXPECT_EQ(RanksOf(s.run), (Ranks{std::nullopt}));
          }
        }
      }
    }
  }
}

TEST_P(HallStore, NamesAndRecordingsKeepEveryCharacter) {
  const std::vector<std::string> names = {
      "O'BRIEN",
      "'); DROP TABLE runs; --",
      "\"quoted\" \\ back\\slash",
      "<script>alert(1)</script>&amp;",
      "$1 ?1 :name @name %s",
      "Ç É ü ☺ ♥ ░▒▓",
      "",
  };
  std::vector<StoredGame> games;
  for (std::size_t i = 0; i < names.size(); ++i) {
    games.push_back(MakeGame("g" + std::to_string(i), 1000 - static_cast<int>(i), 1, names[i]));
    // Each name also on the board, as the game its own run ranks.
    store_->AddRun(MakeRun("alone " + std::to_string(i), {games.back()}));
  }
  const std::string recording = "# name O'BRIEN; DROP TABLE games; --\n\"\\\t$1\nat 0 key 1\n";
  const StoredRun added = store_->AddRun(MakeRun(recording, games));

  const StoredRun read = store_->Run(added.id).value();
  ASSERT_EQ(read.games.size(), names.size());
  for (std::size_t i = 0; i < names.size(); ++i)
    EXPECT_EQ(read.games[i].name, names[i]);
  EXPECT_EQ(store_->Recording(added.id), recording);
  EXPECT_EQ(read.identity, "recording:" + recording);

  const Board board = store_->ReadBoard({.limit = 20});
  ASSERT_EQ(board.entries.size(), names.size());
  for (std::size_t i = 0; i < names.size(); ++i)
    EXPECT_EQ(board.entries[i].name, names[i]);
}

TEST_P(HallStore, ARecordingKeepsEveryByteAsItCame) {
  std::string recording = "# \\x41 ";
  for (int byte = 0; byte < 256; ++byte)
    recording += static_cast<char>(byte);
  recording += "\nat 0 key 1\n";
  NewRun run = MakeRun("", {MakeGame("g1", 300)});
  run.recording = recording;
  run.identity = "any bytes";
  const StoredRun added = store_->AddRun(run);
  EXPECT_EQ(store_->Recording(added.id), recording);
}

TEST_P(HallStore, OpeningAgainMigratesNothingAndKeepsTheRuns) {
  const StoredRun added = store_->AddRun(MakeRun("kept", {MakeGame("g1", 300)}));
  store_.reset();
  store_ = OpenStore(database_->Where());
  store_ = OpenStore(database_->Where());
  EXPECT_EQ(store_->Run(added.id).value().games.at(0).rank, 1);
  const StoredRun next = store_->AddRun(MakeRun("next", {MakeGame("g2", 400)}));
  EXPECT_GT(next.id, added.id);
  EXPECT_EQ(store_->ReadBoard({}).total, 2);
}

TEST_P(HallStore, RunsStoredWhenEveryGameRankedRankOnlyTheirBestAfterwards) {
  store_.reset();
  {
    // The database as the servers before kept it: every game ranked, also
    // those of 0 points.
    const std::unique_ptr<SqlConnection> old = BareConnection();
    old->Execute(std::string(kNoPlayers) + kRunsStayOnTheBoards + kNoTimeBoards +
                 "DROP TABLE board_places; DROP TABLE board_scores; DROP TABLE board_blocks; "
                 "ALTER TABLE ranked_games DROP COLUMN "
                 "tie; CREATE INDEX ranked_games_board ON ranked_games (pace, score DESC, id); "
                 "CREATE INDEX ranked_games_period ON ranked_games (pace, received); "
                 "ALTER TABLE games DROP COLUMN speed; ALTER TABLE ranked_games DROP COLUMN speed; "
                 "DELETE FROM schema_version WHERE version > 2");
    const std::vector<std::vector<int>> runs = {{100, 300}, {0, 300}, {0}};
    for (std::size_t r = 0; r < runs.size(); ++r) {
      const std::int64_t id =
          ColumnInt(old->Run({"old_run",
                              "INSERT INTO runs (digest, version, pace, received, recording) "
                              "VALUES ($1, '1.0.0', 100, 1800000000, $2) RETURNING id"},
                             {"old " + std::to_string(r), SqlBytes{"at 0 key 1\n"}})
                        .at(0)
                        .at(0));
      for (std::size_t g = 0; g < runs[r].size(); ++g) {
        const std::string digest = "old " + std::to_string(r) + "/" + std::to_string(g);
        const std::int64_t score = runs[r][g];
        old->Run({"old_game",
                  "INSERT INTO games (run_id, game_index, score, level, name, virtual_us, digest) "
                  "VALUES ($1, $2, $3, 1, 'OLD', 1000000, $4)"},
                 {id, static_cast<std::int64_t>(g), score, digest});
        old->Run({"old_rank",
                  "INSERT INTO ranked_games (game_digest, run_id, pace, score, level, name, "
                  "received) VALUES ($1, $2, 100, $3, 1, 'OLD', 1800000000)"},
                 {digest, id, score});
      }
    }
  }
  store_ = OpenStore(database_->Where());
  const Board board = store_->ReadBoard({});
  ASSERT_EQ(board.entries.size(), 2u);
  EXPECT_EQ(board.total, 2);
  EXPECT_EQ(RanksOf(board.entries[0].run), (Ranks{std::nullopt, 1}));
  EXPECT_EQ(RanksOf(board.entries[1].run), (Ranks{std::nullopt, 2}));
  EXPECT_EQ(RanksOf(board.entries[1].run + 1), (Ranks{std::nullopt}));
  EXPECT_EQ(store_->AddRun(MakeRun("new", {MakeGame("new", 300)})).games.at(0).rank, 3);
  EXPECT_EQ(store_->AddRun(MakeRun("newer", {MakeGame("newer", 301)})).games.at(0).rank, 1);
}

TEST_P(HallStore, TwoStoresOnOneDatabaseStoreARecordingOnce) {
  std::unique_ptr<Store> other = OpenStore(database_->Where());
  const std::int64_t generation = other->Generation();
  const NewRun run = MakeRun("raced", {MakeGame("g1", 300), MakeGame("g2", 200)});
  constexpr int kThreads = 8;
  std::vector<StoredRun> results(kThreads);
  std::vector<std::string> failures(kThreads);
  {
    std::vector<std::jthread> threads;
    for (int t = 0; t < kThreads; ++t) {
      threads.emplace_back([&, t] {
        try {
          results[t] = (t % 2 == 0 ? *store_ : *other).AddRun(run);
        } catch (const std::exception& e) {
          failures[t] = e.what();
        }
      });
    }
  }
  for (const std::string& failure : failures)
    EXPECT_EQ(failure, "");
  const auto added =
      std::count_if(results.begin(), results.end(), [](const StoredRun& r) { return !r.existed; });
  EXPECT_EQ(added, 1);
  for (const StoredRun& result : results) {
    EXPECT_EQ(result.id, results[0].id);
    ASSERT_EQ(result.games.size(), 2u);
    EXPECT_EQ((Ranks{result.games[0].rank, result.games[1].rank}), (Ranks{1, std::nullopt}));
  }
  EXPECT_EQ(store_->ReadBoard({}).total, 1);
  EXPECT_NE(other->Generation(), generation);
  EXPECT_EQ(other->Generation(), store_->Generation());
}

// Each run has a place on each board of times with its fastest game there
// that no run before placed; equal times in the order they came.
TEST_P(HallStore, BoardsOfTimesRankEachRunsFastestGameOnceFastestFirst) {
  store_->AddRun(MakeRun(
      "a", {TimedGame("g1", {{1, 5'000'000}, {2, 9'000'000}}), TimedGame("g2", {{1, 4'000'000}})}));
  store_->AddRun(MakeRun("b", {TimedGame("g3", {{1, 4'000'000}, {kFullClearBoard, 600'000'000}})}));
  store_->AddRun(
      MakeRun("c", {TimedGame("g2", {{1, 4'000'000}}), TimedGame("g4", {{1, 7'000'000}})}));
  store_->AddRun(
      MakeRun("d", {TimedGame("g5", {{1, 1'000'000}}, Speed::Fast), MakeGame("g6", 300)}));
  using Times = std::vector<std::pair<std::string, std::uint64_t>>;
  const struct {
    BoardQuery query;
    Times times;
  } cases[] = {
      {{.timed = 1}, {{"g2", 4'000'000}, {"g3", 4'000'000}, {"g4", 7'000'000}}},
      {{.timed = 2}, {{"g1", 9'000'000}}},
      {{.timed = kFullClearBoard}, {{"g3", 600'000'000}}},
      {{.timed = 3}, {}},
      {{.speed = Speed::Fast, .timed = 1}, {{"g5", 1'000'000}}},
      {{.period = BoardPeriod::Day, .at = 1'800'000'000, .timed = 1},
       {{"g2", 4'000'000}, {"g3", 4'000'000}, {"g4", 7'000'000}}},
      {{.period = BoardPeriod::Day, .at = 1'800'000'000 + 86'400, .timed = 1}, {}},
      {{.pace = 90, .timed = 1}, {}},
      {{.limit = 1, .offset = 1, .timed = 1}, {{"g3", 4'000'000}}},
  };
  for (const auto& c : cases) {
    const Board board = store_->ReadBoard(c.query);
    EXPECT_EQ(TimesOn(board), c.times) << "board " << c.query.timed.value_or(-1);
    if (!board.entries.empty()) {
      EXPECT_EQ(board.entries[0].rank, c.query.offset + 1);
    }
  }
  EXPECT_EQ(store_->ReadBoard({.timed = 1}).total, 3);
  // The score board is as it was: the times place no game there.
  EXPECT_EQ(ScoresOn(store_->ReadBoard({})), (std::vector<int>{300, 40, 40, 40}));
}

// A board of times read a page at a time from any offset gives every game
// once, in order, across blocks of times and within one.
TEST_P(HallStore, ABoardOfTimesReadsTheSameFromAnyPlace) {
  std::vector<std::uint64_t> times;
  for (int i = 0; i < 30; ++i)
    times.push_back(300'000 + static_cast<std::uint64_t>(i % 3 == 0 ? 1'000 * i : 900'000 * i * i));
  for (std::size_t i = 0; i < times.size(); ++i)
    store_->AddRun(
        MakeRun("run " + std::to_string(i), {TimedGame("g" + std::to_string(i), {{5, times[i]}})}));
  std::ranges::sort(times);
  for (const int limit : {1, 4, 7, 30}) {
    std::vector<std::uint64_t> read;
    for (int offset = 0; offset < 32; offset += limit) {
      const Board board = store_->ReadBoard({.limit = limit, .offset = offset, .timed = 5});
      EXPECT_EQ(board.total, 30);
      for (const BoardEntry& entry : board.entries) {
        EXPECT_EQ(entry.rank, offset + 1 + static_cast<std::int64_t>(&entry - &board.entries[0]));
        read.push_back(entry.timeUs);
      }
    }
    EXPECT_EQ(read, times) << "limit " << limit;
  }
}

// A run with its player's claim.
NewRun ClaimedRun(const std::string& recording, std::vector<StoredGame> games,
                  const std::string& keyHash, std::optional<std::string> name) {
  NewRun run = MakeRun(recording, std::move(games));
  run.player = PlayerClaim{.keyHash = keyHash, .name = std::move(name)};
  return run;
}

std::optional<std::int64_t> PlayerIdOf(const StoredRun& run) {
  return run.player ? std::optional(run.player->id) : std::nullopt;
}

// A key the store knows names its player, whatever name comes with it; an
// unknown one makes a player only with a name; a run stored before keeps
// its player, or takes the first one claimed.
TEST_P(HallStore, ARunIsTiedToThePlayerItsKeyNames) {
  const StoredRun first = store_->AddRun(ClaimedRun("a", {MakeGame("g1", 30)}, "k1", "Ada"));
  ASSERT_TRUE(first.player.has_value());
  EXPECT_EQ(first.player->name, "Ada");
  const std::int64_t ada = first.player->id;
  EXPECT_EQ(PlayerIdOf(store_->AddRun(ClaimedRun("b", {}, "k1", std::nullopt))), ada);
  const std::int64_t generation = store_->Generation();
  const StoredRun renamed = store_->AddRun(ClaimedRun("c", {}, "k1", "Ada L"));
  EXPECT_EQ(PlayerIdOf(renamed), ada);
  EXPECT_EQ(renamed.player->name, "Ada L");
  const StoredRun other = store_->AddRun(ClaimedRun("d", {}, "k2", "Ada L"));
  ASSERT_TRUE(other.player.has_value());
  EXPECT_NE(other.player->id, ada);
  EXPECT_EQ(PlayerIdOf(store_->AddRun(ClaimedRun("e", {}, "k3", std::nullopt))), std::nullopt);
  EXPECT_EQ(store_->PlayerByKey("k3"), std::nullopt);
  EXPECT_EQ(PlayerIdOf(store_->AddRun(ClaimedRun("a", {}, "k2", "Bo"))), ada);
  const StoredRun anonymous = store_->AddRun(MakeRun("f", {}));
  EXPECT_EQ(anonymous.player, std::nullopt);
  const std::int64_t before = store_->Generation();
  EXPECT_EQ(PlayerIdOf(store_->AddRun(ClaimedRun("f", {}, "k1", std::nullopt))), ada);
  EXPECT_NE(store_->Generation(), before);
  EXPECT_NE(before, generation);

  const std::optional<StoredPlayer> read = store_->Player(ada);
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->player.name, "Ada L");
  EXPECT_EQ(read->keyHash, "k1");
  EXPECT_EQ(store_->PlayerByKey("k2")->name, "Bo");
  EXPECT_EQ(store_->Player(other.player->id + 1), std::nullopt);
  EXPECT_EQ(store_->Run(first.id)->player->name, "Ada L");
}

// A player's runs come newest first, a page at a time; the boards name
// each run's player, and a rename shows on them at once.
TEST_P(HallStore, APlayersRunsAndBoardsShowThePlayer) {
  std::vector<std::int64_t> ids;
  for (int i = 0; i < 5; ++i)
    ids.push_back(store_
                      ->AddRun(ClaimedRun("r" + std::to_string(i),
                                          {MakeGame("g" + std::to_string(i), 10 + i)}, "k", "Cy"))
                      .id);
  store_->AddRun(MakeRun("x", {MakeGame("gx", 100)}));
  const std::int64_t cy = store_->Run(ids[0])->player->id;
  const std::vector<PlayerRun> page = store_->PlayerRuns(cy, 1, 2, false);
  ASSERT_EQ(page.size(), 2u);
  EXPECT_EQ(page[0].id, ids[3]);
  EXPECT_EQ(page[1].id, ids[2]);
  EXPECT_EQ(page[0].best, 13);
  EXPECT_EQ(page[0].games, 1);
  EXPECT_EQ(store_->PlayerRuns(cy, 5, 10, false).size(), 0u);
  ASSERT_TRUE(store_->SetRunHidden(ids[3], true));
  const std::vector<PlayerRun> shown = store_->PlayerRuns(cy, 0, 10, false);
  ASSERT_EQ(shown.size(), 4u);
  EXPECT_EQ(shown[1].id, ids[2]);
  const std::vector<PlayerRun> all = store_->PlayerRuns(cy, 0, 10, true);
  ASSERT_EQ(all.size(), 5u);
  EXPECT_TRUE(all[1].hidden);
  EXPECT_FALSE(all[0].hidden);
  ASSERT_TRUE(store_->DeleteRun(ids[4]));
  EXPECT_EQ(store_->PlayerRuns(cy, 0, 10, true).size(), 4u);
  ASSERT_TRUE(store_->SetRunHidden(ids[3], false));

  const std::int64_t generation = store_->Generation();
  EXPECT_TRUE(store_->RenamePlayer(cy, "Cyd"));
  EXPECT_FALSE(store_->RenamePlayer(cy + 100, "Nobody"));
  EXPECT_NE(store_->Generation(), generation);
  const Board board = store_->ReadBoard({});
  // The anonymous run's game first, then Cy's four runs left.
  ASSERT_EQ(board.entries.size(), 5u);
  EXPECT_EQ(board.entries[0].player, std::nullopt);
  ASSERT_TRUE(board.entries[1].player.has_value());
  EXPECT_EQ(board.entries[1].player->id, cy);
  EXPECT_EQ(board.entries[1].player->name, "Cyd");
  EXPECT_EQ(board.entries[1].score, 13);
}

// A player's best on each board of all time, with its rank there.
TEST_P(HallStore, APlayersBestsAreTheirBestPlaceOnEachBoard) {
  store_->AddRun(MakeRun("top", {MakeGame("t", 500), TimedGame("tt", {{1, 1'000'000}})}));
  store_->AddRun(ClaimedRun("p1", {MakeGame("p1", 200)}, "k", "Di"));
  store_->AddRun(ClaimedRun("p2", {MakeGame("p2", 300), TimedGame("pt", {{1, 3'000'000}})}, "k",
                            std::nullopt));
  store_->AddRun(ClaimedRun("p3", {TimedGame("pf", {{1, 2'000'000}}, Speed::Fast)}, "k", "Di"));
  const std::int64_t di = store_->PlayerByKey("k")->id;
  const std::vector<PersonalBest> bests = store_->PersonalBests(di);
  const auto found = [&](int board, Speed speed) {
    return std::ranges::find_if(bests, [&](const PersonalBest& best) {
      return best.board == board && best.speed == speed && best.pace == 100;
    });
  };
  ASSERT_EQ(bests.size(), 4u);
  const auto score = found(kScoreBoard, Speed::Normal);
  ASSERT_NE(score, bests.end());
  EXPECT_EQ(score->score, 300);
  EXPECT_EQ(score->rank, 2);
  const auto level = found(1, Speed::Normal);
  ASSERT_NE(level, bests.end());
  EXPECT_EQ(level->timeUs, 3'000'000u);
  EXPECT_EQ(level->rank, 2);
  const auto fast = found(1, Speed::Fast);
  ASSERT_NE(fast, bests.end());
  EXPECT_EQ(fast->rank, 1);
  EXPECT_NE(found(kScoreBoard, Speed::Fast), bests.end());
  EXPECT_TRUE(store_->PersonalBests(di + 1).empty());
}

// Players are found by any part of their name, ASCII letters of either
// case alike and LIKE's own characters as themselves, newest first.
TEST_P(HallStore, PlayersAreFoundByPartOfTheirName) {
  const char* names[] = {"Ada", "adam", "BADA", "Bo", "50%_x", "Ådå"};
  int key = 0;
  for (const char* name : names)
    store_->AddRun(ClaimedRun(std::string("run ") + name, {}, "k" + std::to_string(++key), name));
  const auto namesFound = [&](const std::string& text, int offset, int limit) {
    std::vector<std::string> found;
    for (const PlayerRef& player : store_->FindPlayers(text, offset, limit))
      found.push_back(player.name);
    return found;
  };
  using Names = std::vector<std::string>;
  EXPECT_EQ(namesFound("ADA", 0, 50), (Names{"BADA", "adam", "Ada"}));
  EXPECT_EQ(namesFound("ada", 1, 1), (Names{"adam"}));
  EXPECT_EQ(namesFound("%_", 0, 50), (Names{"50%_x"}));
  EXPECT_EQ(namesFound("_", 0, 50), (Names{"50%_x"}));
  EXPECT_EQ(namesFound("då", 0, 50), (Names{"Ådå"}));
  EXPECT_EQ(namesFound("\\", 0, 50), Names{});
  EXPECT_EQ(namesFound("", 0, 2), (Names{"Ådå", "50%_x"}));
}

INSTANTIATE_TEST_SUITE_P(Databases, HallStore,
                         ::testing::Values(StoreKind::Sqlite, StoreKind::Postgres),
                         [](const auto& instance) {
                           return instance.param == StoreKind::Sqlite ? "Sqlite" : "Postgres";
                         });

}  // namespace
}  // namespace zizuvu::test
