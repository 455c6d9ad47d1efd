#include "host/output/GameEndCut.h"

#include "host/recording/StateChecksum.h"

namespace zizuvu {

void GameEndCut::OnMoment(Moment moment) {
  if (moment == Moment::Game || moment == Moment::Demo) {
    playing_ = moment == Moment::Game;
  } else if (moment == Moment::Title && playing_) {
    playing_ = false;
    ended_ = true;
  }
}

std::optional<std::string> GameEndCut::AtEvents(const Game& game) {
  if (!ended_) return std::nullopt;
  ended_ = false;
  return recorder_.TextEndingAt(EndChecksOf(game));
}

}  // namespace zizuvu
