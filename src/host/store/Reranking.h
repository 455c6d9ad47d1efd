#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <set>

#include "host/store/SqlConnection.h"

namespace zizuvu {

// A run whose place on a board changed: on the score boards (`timed` none)
// or on a board of times.
struct MovedPlace {
  std::optional<int> timed;
  std::int64_t run = 0;
  auto operator<=>(const MovedPlace&) const = default;
};

// Takes run `runId`'s games off every board, score boards and boards of
// times in every period, and gives each game to the run that would have
// had it had this run never come: the first later run, shown, that ended
// it, if that run prefers it to what it has; and so on down the runs that
// lose or gain a game. Inside the transaction that hides or deletes the run.
// Gives every run whose place changed, this one's too.
std::set<MovedPlace> TakeOffBoards(SqlConnection& connection, std::int64_t runId);

// Gives run `runId`, shown again, back its place on every board, as if it
// had been added in its turn: the games it prefers move from later runs to
// it, and those runs take their next best. Inside the transaction that
// shows it. Gives every run whose place changed, this one's too.
std::set<MovedPlace> PutBackOnBoards(SqlConnection& connection, std::int64_t runId);

}  // namespace zizuvu
