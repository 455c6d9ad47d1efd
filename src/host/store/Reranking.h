#pragma once

#include <cstdint>

#include "host/store/SqlConnection.h"

namespace zizuvu {

// Takes run `runId`'s games off every board, score boards and boards of
// times in every period, and gives each game to the run that would have
// had it had this run never come: the first later run, shown, that ended
// it, if that run prefers it to what it has; and so on down the runs that
// lose or gain a game. Inside the transaction that hides or deletes the run.
void TakeOffBoards(SqlConnection& connection, std::int64_t runId);

// Gives run `runId`, shown again, back its place on every board, as if it
// had been added in its turn: the games it prefers move from later runs to
// it, and those runs take their next best. Inside the transaction that
// shows it.
void PutBackOnBoards(SqlConnection& connection, std::int64_t runId);

}  // namespace zizuvu
