#pragma once

#include <optional>
#include <string>

#include "host/output/KeyRecorder.h"
#include "platform/Moment.h"

namespace zizuvu {

struct Game;

// Cuts each game that ends out of a session's recording kept in memory. A
// game ends when the title comes back after it (a demo's return does not
// count). The cut is taken at the first point after that where the run
// could have ended, where the host takes its events: there, the recording
// as --record would have left it had the player quit then, which --verify
// replays to the same end.
class GameEndCut {
 public:
  explicit GameEndCut(const KeyRecorder& recorder) : recorder_(recorder) {}

  void OnMoment(Moment moment);
  // Called where the host takes its events: the cut recording, when a game
  // has ended since the last call.
  std::optional<std::string> AtEvents(const Game& game);

 private:
  const KeyRecorder& recorder_;
  bool playing_ = false;
  bool ended_ = false;
};

}  // namespace zizuvu
