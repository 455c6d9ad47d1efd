#include "host/store/Reranking.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "host/store/BoardPeriod.h"
#include "host/store/GameTimes.h"
#include "host/store/Queries.h"
#include "host/store/RerankingQueries.h"
#include "host/store/Store.h"
#include "host/store/TimeBoards.h"

namespace zizuvu {

namespace {

// A game a run could have on a kind of board.
struct Choice {
  std::string digest;
  std::int64_t index = 0;
  std::int64_t holder = 0;  // the run that has it there now, 0 for none
  std::uint64_t us = 0;     // on a board of times
};

// The boards a game has one place on, all periods together: the score
// boards (each run ranks one game), or one board of times (each run places
// one game there). Each game belongs to the first shown run that ended it
// and prefers it to every game of its own not taken by a run before.
class Holdings {
 public:
  virtual ~Holdings() = default;
  // The run's games that could have the place, the one it prefers first.
  virtual std::vector<Choice> Choices(std::int64_t run) = 0;
  // The game leaves the boards, from whichever run had it.
  virtual void Release(const std::string& digest) = 0;
  virtual void Give(std::int64_t run, const Choice& choice) = 0;
};

std::vector<SqlValue> Buckets(std::int64_t received) {
  return {PeriodBucket(BoardPeriod::Month, received), PeriodBucket(BoardPeriod::Week, received),
          PeriodBucket(BoardPeriod::Day, received)};
}

// The shown runs after `after` that ended the game, to settle again.
void AddRunsEnding(SqlConnection& connection, const std::string& digest, std::int64_t after,
                   std::set<std::int64_t>& pending) {
  for (const SqlRow& row : connection.Run(queries::kRunsEnding, {digest, after}))
    pending.insert(ColumnInt(row.at(0)));
}

// Gives each pending run what it prefers of what runs before it left,
// taking it from a later run if that had it, in the order the runs came:
// a change to a run only changes what later runs may have, so each run is
// settled once.
// Each run whose place changes goes into `moved`.
void Settle(SqlConnection& connection, Holdings& holdings, std::set<std::int64_t> pending,
            std::set<std::int64_t>& moved) {
  while (!pending.empty()) {
    const std::int64_t run = *pending.begin();
    pending.erase(pending.begin());
    const std::vector<Choice> choices = holdings.Choices(run);
    const auto chosen = std::ranges::find_if(
        choices, [run](const Choice& c) { return c.holder == 0 || c.holder >= run; });
    if (chosen != choices.end() && chosen->holder == run) continue;
    for (const Choice& held : choices) {
      if (held.holder != run) continue;
      holdings.Release(held.digest);
      moved.insert(run);
      AddRunsEnding(connection, held.digest, run, pending);
    }
    if (chosen == choices.end()) continue;
    if (chosen->holder != 0) {
      holdings.Release(chosen->digest);
      moved.insert(chosen->holder);
      pending.insert(chosen->holder);
    }
    holdings.Give(run, *chosen);
    moved.insert(run);
  }
}

// The pace and the moment the run came with.
std::pair<int, std::int64_t> PaceAndReceived(SqlConnection& connection, std::int64_t run) {
  const SqlRow row = connection.Run(queries::kRunById, {run}).at(0);
  return {static_cast<int>(ColumnInt(row.at(2))), ColumnInt(row.at(3))};
}

class ScoreHoldings : public Holdings {
 public:
  explicit ScoreHoldings(SqlConnection& connection) : connection_(connection) {}

  std::vector<Choice> Choices(std::int64_t run) override {
    std::vector<Choice> choices;
    for (const SqlRow& row : connection_.Run(queries::kScoreChoices, {run}))
      choices.push_back({.digest = row.at(0).value_or(""),
                         .index = ColumnInt(row.at(1)),
                         .holder = row.at(2) ? ColumnInt(row.at(2)) : 0});
    return choices;
  }

  // The game the run ranks, if any.
  std::vector<std::string> Held(std::int64_t run) {
    std::vector<std::string> held;
    for (const SqlRow& row : connection_.Run(queries::kRankedOfRun, {run}))
      held.push_back(row.at(0).value_or(""));
    return held;
  }

  void Release(const std::string& digest) override {
    const auto found = connection_.Run(queries::kRankedByDigest, {digest});
    if (found.empty()) return;
    const Ranked ranked = RankedOf(found[0]);
    std::vector<SqlValue> counted = ranked.Counted();
    counted.emplace_back(std::int64_t{ranked.score / queries::kScoresPerBlock});
    connection_.Run(queries::kUncountInBlocks, counted);
    connection_.Run(queries::kDropEmptyBlocks, counted);
    counted.back() = std::int64_t{ranked.score};
    connection_.Run(queries::kUncountOnBoards, counted);
    connection_.Run(queries::kDropEmptyScores, counted);
    for (const SqlRow& place : connection_.Run(queries::kUnplace, {ranked.id}))
      MoveTies(ranked, ColumnInt(place.at(0)), ColumnInt(place.at(1)), ColumnInt(place.at(2)) + 1,
               -1);
    connection_.Run(queries::kDeleteRanked, {ranked.id});
  }

  void Give(std::int64_t run, const Choice& choice) override {
    const auto inserted = connection_.Run(queries::kRankChoice, {run, choice.index});
    if (inserted.empty()) throw TransactionConflict("another run ranked the game meanwhile");
    const Ranked ranked = RankedOf(inserted[0]);
    std::vector<SqlValue> counted = ranked.Counted();
    counted.emplace_back(std::int64_t{ranked.score});
    connection_.Run(queries::kCountInBlocks, counted);
    connection_.Run(queries::kCountOnBoards, counted);
    const std::vector<SqlValue> buckets = Buckets(ranked.received);
    for (std::int64_t period = 0; period <= 3; ++period) {
      const SqlValue bucket = period == 0 ? SqlValue(std::int64_t{0}) : buckets.at(period - 1);
      const std::vector<SqlValue> ties = {std::int64_t{ranked.pace},  ranked.speed, period, bucket,
                                          std::int64_t{ranked.score}, run};
      // Among the games of its score in the order their runs came.
      const std::int64_t tie = ColumnInt(connection_.Run(queries::kTiesBefore, ties).at(0).at(0));
      MoveTies(ranked, period, std::get<std::int64_t>(bucket), tie, 1);
      connection_.Run(queries::kPlaceAt, {std::int64_t{ranked.pace}, ranked.speed, period, bucket,
                                          std::int64_t{ranked.score}, tie, ranked.id});
      if (period == 0) connection_.Run(queries::kSetTie, {ranked.id, tie});
    }
  }

 private:
  struct Ranked {
    std::int64_t id = 0;
    int pace = 100;
    std::int64_t speed = 0;
    int score = 0;
    std::int64_t received = 0;

    // The parameters naming the boards it counts on, before the block or score.
    std::vector<SqlValue> Counted() const {
      std::vector<SqlValue> counted = {std::int64_t{pace}, speed};
      for (const SqlValue& bucket : Buckets(received))
        counted.push_back(bucket);
      return counted;
    }
  };

  static Ranked RankedOf(const SqlRow& row) {
    return {.id = ColumnInt(row.at(0)),
            .pace = static_cast<int>(ColumnInt(row.at(1))),
            .speed = ColumnInt(row.at(2)),
            .score = static_cast<int>(ColumnInt(row.at(3))),
            .received = ColumnInt(row.at(4))};
  }

  // The games of the ranked game's score on one board, from place `from`
  // on, move by `by` places, on the all-time board in their ranked rows too.
  void MoveTies(const Ranked& ranked, std::int64_t period, std::int64_t bucket, std::int64_t from,
                std::int64_t by) {
    const std::vector<SqlValue> ties = {std::int64_t{ranked.pace}, ranked.speed, period, bucket,
                                        std::int64_t{ranked.score}};
    std::vector<SqlValue> aside = ties;
    aside.emplace_back(from);
    connection_.Run(queries::kTiesAside, aside);
    if (period == 0)
      connection_.Run(queries::kRankedTiesMoved,
                      {std::int64_t{ranked.pace}, ranked.speed, std::int64_t{ranked.score}, by});
    std::vector<SqlValue> back = ties;
    back.emplace_back(by);
    connection_.Run(queries::kTiesBack, back);
  }

  SqlConnection& connection_;
};

class TimeHoldings : public Holdings {
 public:
  TimeHoldings(SqlConnection& connection, int board) : connection_(connection), board_(board) {}

  std::vector<Choice> Choices(std::int64_t run) override {
    std::vector<Choice> choices;
    for (const SqlRow& row : connection_.Run(queries::kTimeChoices, {run, std::int64_t{board_}})) {
      Choice choice{.digest = row.at(0).value_or(""),
                    .index = ColumnInt(row.at(1)),
                    .holder = row.at(3) ? ColumnInt(row.at(3)) : 0};
      std::optional<std::uint64_t> us;
      for (const BoardTime& time : ParseGameTimes(row.at(2).value_or("")))
        if (time.board == board_ && !us) us = time.us;
      if (!us) continue;
      choice.us = *us;
      choices.push_back(choice);
    }
    std::ranges::sort(choices, [](const Choice& a, const Choice& b) {
      return std::tie(a.us, a.index) < std::tie(b.us, b.index);
    });
    return choices;
  }

  void Release(const std::string& digest) override {
    const auto found = connection_.Run(queries::kTimedByDigest, {std::int64_t{board_}, digest});
    if (found.empty()) return;
    const std::int64_t id = ColumnInt(found[0].at(0));
    const std::int64_t received = ColumnInt(found[0].at(4));
    std::vector<SqlValue> counted = {std::int64_t{board_}, ColumnInt(found[0].at(1)),
                                     ColumnInt(found[0].at(2))};
    for (const SqlValue& bucket : Buckets(received))
      counted.push_back(bucket);
    counted.emplace_back(TimeBlock(static_cast<std::uint64_t>(ColumnInt(found[0].at(3)))));
    connection_.Run(queries::kUncountTimeBlocks, counted);
    connection_.Run(queries::kDropEmptyTimeBlocks, counted);
    connection_.Run(queries::kUnplaceTimes, {id});
    connection_.Run(queries::kDeleteTimed, {id});
  }

  void Give(std::int64_t run, const Choice& choice) override {
    const auto [pace, received] = PaceAndReceived(connection_, run);
    if (!PlaceGameTime(connection_, {run, choice.index, pace, received}, {board_, choice.us}))
      throw TransactionConflict("another run placed the game meanwhile");
  }

 private:
  SqlConnection& connection_;
  int board_;
};

// The run's games leave the boards, and the runs after it that ended them
// settle again.
std::set<std::int64_t> Leave(SqlConnection& connection, Holdings& holdings, std::int64_t run,
                             const std::vector<std::string>& held) {
  std::set<std::int64_t> pending;
  std::set<std::int64_t> moved = {run};
  for (const std::string& digest : held) {
    holdings.Release(digest);
    AddRunsEnding(connection, digest, run, pending);
  }
  Settle(connection, holdings, std::move(pending), moved);
  return moved;
}

void Note(std::set<MovedPlace>& places, std::optional<int> timed,
          const std::set<std::int64_t>& runs) {
  for (const std::int64_t run : runs)
    places.insert({.timed = timed, .run = run});
}

}  // namespace

std::set<MovedPlace> TakeOffBoards(SqlConnection& connection, std::int64_t runId) {
  std::set<MovedPlace> places;
  ScoreHoldings scores(connection);
  Note(places, std::nullopt, Leave(connection, scores, runId, scores.Held(runId)));
  // Only the boards of times the run has a place on.
  std::map<int, std::vector<std::string>> timed;
  for (const SqlRow& row : connection.Run(queries::kTimedOfRun, {runId}))
    timed[static_cast<int>(ColumnInt(row.at(0)))].push_back(row.at(1).value_or(""));
  for (const auto& [board, held] : timed) {
    TimeHoldings holdings(connection, board);
    Note(places, board, Leave(connection, holdings, runId, held));
  }
  return places;
}

std::set<MovedPlace> PutBackOnBoards(SqlConnection& connection, std::int64_t runId) {
  std::set<MovedPlace> places;
  std::set<std::int64_t> moved;
  ScoreHoldings scores(connection);
  Settle(connection, scores, {runId}, moved);
  Note(places, std::nullopt, moved);
  // Only the boards of times a game of the run has a time on.
  std::set<int> timed;
  for (const SqlRow& row : connection.Run(queries::kRunTimes, {runId}))
    for (const BoardTime& time : ParseGameTimes(row.at(0).value_or("")))
      timed.insert(time.board);
  for (const int board : timed) {
    TimeHoldings holdings(connection, board);
    moved.clear();
    Settle(connection, holdings, {runId}, moved);
    Note(places, board, moved);
  }
  return places;
}

}  // namespace zizuvu
