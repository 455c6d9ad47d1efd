#pragma once

#include <cstdint>
#include <vector>

#include "host/store/SqlConnection.h"
#include "host/store/Store.h"

namespace zizuvu {

// Which block of times a time falls in: a board of times counts its games
// per block, so that a place on it is found from a few counts. Blocks grow
// with the time, sixteen to each doubling, so a board never has more than
// a few hundred however its times spread; a later time never falls in an
// earlier block.
std::int64_t TimeBlock(std::uint64_t us);

// Game `index` of run `run`, received at `received` and played at `pace`.
struct RunGame {
  std::int64_t run = 0;
  std::int64_t index = 0;
  int pace = 100;
  std::int64_t received = 0;
};

// Places the stored game on the boards of times `time.board` at `time.us`,
// counted as of its run; false when another run placed it there already.
bool PlaceGameTime(SqlConnection& connection, const RunGame& game, const BoardTime& time);

// Places the stored run `runId`'s games on the boards of times: on each,
// its fastest game that no other run has placed there. Inside the
// transaction that stored the games.
void PlaceTimes(SqlConnection& connection, std::int64_t runId, int pace, std::int64_t received,
                const std::vector<StoredGame>& games);

// A page of a board of times (query.timed), fastest first.
Board ReadTimeBoard(SqlConnection& connection, const BoardQuery& query);

}  // namespace zizuvu
