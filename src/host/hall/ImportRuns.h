#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <ostream>

#include "host/hall/Submission.h"
#include "host/store/Store.h"

namespace zizuvu {

// The longest line an import reads: a recording of the most a submission
// may hold, written as JSON, with its run's games.
inline constexpr std::size_t kMostImportLineBytes = std::size_t{4} << 20;

struct ImportTally {
  std::int64_t added = 0;    // new runs
  std::int64_t already = 0;  // runs the hall had (the same recorded keys)
  std::int64_t refused = 0;  // lines, each told on `errors`
};

// Takes the runs of an export, a line each, into `store`: each recording is
// replayed as a submission is, and its run is taken only when the replay
// shows the version, pace and games the line says, and is dated as the line
// says. A line that is refused is told on `errors` with its number, and
// skipped. `now` is in Unix seconds: no line may be dated a day past it.
ImportTally ImportRuns(std::istream& in, Store& store, const Replayer& replay, std::int64_t now,
                       std::ostream& errors);

}  // namespace zizuvu
