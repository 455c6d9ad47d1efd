#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "host/store/Store.h"
#include "store/TestDatabase.h"

namespace zizuvu::test {
namespace {

using Ranks = std::vector<std::optional<std::int64_t>>;

// Every case runs on SQLite and on PostgreSQL alike.
class HallStore : public ::testing::TestWithParam<StoreKind> {
 protected:
  void SetUp() override {
    if (GetParam() == StoreKind::Postgres && TestPostgresUrl().empty())
      GTEST_SKIP() << "ZIZUVU_TEST_PG is not set: run under tests/hall/with-postgres.sh";
    database_ = std::make_unique<TestDatabase>(GetParam());
    store_ = OpenStore(database_->Where());
  }

  Ranks RanksOf(std::int64_t id) {
    Ranks ranks;
    const StoredRun run = store_->Run(id).value();
    for (const StoredGame& game : run.games)
      ranks.push_back(game.rank);
    return ranks;
  }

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
  EXPECT_EQ(added.digest, run.digest);
  EXPECT_EQ(added.version, "1.0.0");
  EXPECT_EQ(added.pace, 100);
  EXPECT_EQ(added.received, 1'800'000'123);
  ASSERT_EQ(added.games.size(), 2u);
  EXPECT_EQ(added.games[0].score, 300);
  EXPECT_EQ(added.games[0].level, 4);
  EXPECT_EQ(added.games[0].name, "ANNA");
  EXPECT_EQ(added.games[0].virtualUs, 61'500'000u);
  EXPECT_EQ(added.games[0].digest, "g1");
  EXPECT_EQ(added.games[1].name, std::nullopt);
  EXPECT_EQ((Ranks{added.games[0].rank, added.games[1].rank}), (Ranks{2, 1}));

  const std::optional<StoredRun> read = store_->Run(added.id);
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->digest, run.digest);
  EXPECT_EQ(read->received, 1'800'000'123);
  ASSERT_EQ(read->games.size(), 2u);
  EXPECT_EQ(read->games[1].score, 500);
  EXPECT_EQ(read->games[1].level, 6);
  EXPECT_EQ(read->games[1].digest, "g2");
  EXPECT_EQ(RanksOf(added.id), (Ranks{2, 1}));
  EXPECT_EQ(store_->Recording(added.id), run.recording);

  EXPECT_EQ(store_->Run(added.id + 1), std::nullopt);
  EXPECT_EQ(store_->Recording(added.id + 1), std::nullopt);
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
    for (const StoredRun& run : {added, read}) {
      ASSERT_EQ(run.games.size(), count);
      for (std::size_t i = 0; i < count; ++i) {
        const StoredGame& game = run.games[i];
        EXPECT_EQ(game.digest, games[i].digest) << count << " games, game " << i;
        EXPECT_EQ(game.score, games[i].score) << game.digest;
        EXPECT_EQ(game.level, games[i].level) << game.digest;
        EXPECT_EQ(game.name, games[i].name) << game.digest;
        EXPECT_EQ(game.virtualUs, games[i].virtualUs) << game.digest;
        EXPECT_TRUE(game.rank.has_value()) << game.digest;
      }
    }
    ranked += static_cast<std::int64_t>(count);
    EXPECT_EQ(store_->ReadBoard({}).total, ranked);
  }
}

TEST_P(HallStore, AGameTwiceInOneRunIsStoredTwiceAndRankedOnce) {
  const StoredRun added = store_->AddRun(
      MakeRun("twice", {MakeGame("g1", 300), MakeGame("g2", 200), MakeGame("g1", 300)}));
  EXPECT_EQ(added.games.size(), 3u);
  EXPECT_EQ(store_->ReadBoard({}).total, 2);
}

TEST_P(HallStore, RanksCountHigherScoresThenEarlierGamesOfTheSameScore) {
  // Scores in the order the games were stored, and each game's rank then.
  const std::vector<int> scores = {100, 300, 300, 200, 300, 0};
  const Ranks expected = {5, 1, 2, 4, 3, 6};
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
  ASSERT_EQ(board.entries.size(), scores.size());
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const BoardEntry& entry = board.entries.at(static_cast<std::size_t>(*expected[i] - 1));
    EXPECT_EQ(entry.run, runs[i]) << "game " << i;
    EXPECT_EQ(entry.rank, *expected[i]) << "game " << i;
    EXPECT_EQ(entry.score, scores[i]) << "game " << i;
  }
}

TEST_P(HallStore, BoardsPageAndKeepToTheirPeriodAndPace) {
  // Ten games at full pace, a day apart, scores 100..1000; two at pace 60.
  constexpr std::int64_t kDay = 86'400;
  constexpr std::int64_t kStart = 1'800'000'000;
  for (int i = 0; i < 10; ++i) {
    const std::string digest = "full" + std::to_string(i);
    store_->AddRun(
        MakeRun(digest, {MakeGame(digest, 100 * (i + 1), i + 1)}, 100, kStart + i * kDay));
  }
  for (int i = 0; i < 2; ++i) {
    const std::string digest = "slow" + std::to_string(i);
    store_->AddRun(MakeRun(digest, {MakeGame(digest, 5000 + i)}, 60, kStart + i * kDay));
  }

  struct Case {
    BoardQuery query;
    std::int64_t total;
    std::vector<int> scores;
    std::int64_t firstRank;
  };
  const std::vector<Case> cases = {
      {{100, 0, 3, 0}, 10, {1000, 900, 800}, 1},
      {{100, 0, 3, 3}, 10, {700, 600, 500}, 4},
      {{100, 0, 5, 8}, 10, {200, 100}, 9},
      {{100, 0, 5, 10}, 10, {}, 0},
      {{100, kStart + 7 * kDay, 20, 0}, 3, {1000, 900, 800}, 1},
      {{100, kStart + 2 * kDay, 2, 6}, 8, {400, 300}, 7},
      {{100, kStart + 10 * kDay, 20, 0}, 0, {}, 0},
      {{60, 0, 20, 0}, 2, {5001, 5000}, 1},
      {{60, kStart + kDay, 20, 0}, 1, {5001}, 1},
      {{75, 0, 20, 0}, 0, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("pace " + std::to_string(c.query.pace) + " since " +
                 std::to_string(c.query.since) + " offset " + std::to_string(c.query.offset));
    const Board board = store_->ReadBoard(c.query);
    EXPECT_EQ(board.total, c.total);
    std::vector<int> scores;
    for (std::size_t i = 0; i < board.entries.size(); ++i) {
      const BoardEntry& entry = board.entries[i];
      scores.push_back(entry.score);
      EXPECT_EQ(entry.rank, c.firstRank + static_cast<std::int64_t>(i));
      EXPECT_GE(entry.received, c.query.since);
    }
    EXPECT_EQ(scores, c.scores);
  }

  const BoardEntry top = store_->ReadBoard({100, 0, 1, 0}).entries.at(0);
  EXPECT_EQ(top.level, 10);
  EXPECT_EQ(top.name, "ANNA");
  EXPECT_EQ(top.received, kStart + 9 * kDay);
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
  for (std::size_t i = 0; i < names.size(); ++i)
    games.push_back(MakeGame("g" + std::to_string(i), 1000 - static_cast<int>(i), 1, names[i]));
  const std::string recording = "# name O'BRIEN; DROP TABLE games; --\n\"\\\t$1\nat 0 key 1\n";
  const StoredRun added = store_->AddRun(MakeRun(recording, games));

  const StoredRun read = store_->Run(added.id).value();
  ASSERT_EQ(read.games.size(), names.size());
  for (std::size_t i = 0; i < names.size(); ++i)
    EXPECT_EQ(read.games[i].name, names[i]);
  EXPECT_EQ(store_->Recording(added.id), recording);
  EXPECT_EQ(read.digest, "recording:" + recording);

  const Board board = store_->ReadBoard({100, 0, 20, 0});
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
  run.digest = "any bytes";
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
    EXPECT_EQ((Ranks{result.games[0].rank, result.games[1].rank}), (Ranks{1, 2}));
  }
  EXPECT_EQ(store_->ReadBoard({}).total, 2);
  EXPECT_NE(other->Generation(), generation);
  EXPECT_EQ(other->Generation(), store_->Generation());
}

INSTANTIATE_TEST_SUITE_P(Databases, HallStore,
                         ::testing::Values(StoreKind::Sqlite, StoreKind::Postgres),
                         [](const auto& instance) {
                           return instance.param == StoreKind::Sqlite ? "Sqlite" : "Postgres";
                         });

}  // namespace
}  // namespace zizuvu::test
