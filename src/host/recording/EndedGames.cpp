#include "host/recording/EndedGames.h"

#include <algorithm>

namespace zizuvu {

namespace {

// The ball's speed limit after a plain key at the intro; S raises it.
constexpr double kNormalSpeedLimit = 2.4;

std::string NameOf(const HighScoreEntry& entry) {
  const std::size_t length = std::min<std::size_t>(entry.Name[0], entry.Name.size() - 1);
  return std::string(entry.Name.begin() + 1, entry.Name.begin() + 1 + length);
}

}  // namespace

std::string_view SpeedName(GameSpeed speed) {
  return speed == GameSpeed::Fast ? "fast" : "normal";
}

std::optional<GameSpeed> SpeedNamed(std::string_view name) {
  for (const GameSpeed speed : {GameSpeed::Normal, GameSpeed::Fast})
    if (name == SpeedName(speed)) return speed;
  return std::nullopt;
}

std::optional<std::uint64_t> EndedGame::FullClearUs() const {
  if (clears.empty() || clears.back().level != kLastLevel) return std::nullopt;
  return clears.back().brickUs - startUs;
}

GameSpeed SpeedOf(const GameState& state) {
  return state.SpeedLimit > kNormalSpeedLimit ? GameSpeed::Fast : GameSpeed::Normal;
}

void EndedGames::OnMoment(Moment moment, const GameState& state, std::uint64_t t_us) {
  switch (moment) {
    case Moment::Game:
      playing_.emplace().startUs = t_us;
      playing_->speed = SpeedOf(state);
      playEndUs_ = t_us;
      naming_ = false;
      break;
    case Moment::Demo:
      playing_.reset();
      naming_ = false;
      break;
    case Moment::Level:
      levelServed_ = false;
      break;
    case Moment::Serve:
      if (!levelServed_) serveUs_ = t_us;
      levelServed_ = true;
      break;
    case Moment::Brick:
      brickUs_ = t_us;
      break;
    case Moment::Cleared:
      // The level has moved on already; the last brick fell in this frame.
      if (playing_) playing_->clears.push_back({state.Level - 1, serveUs_, brickUs_});
      playEndUs_ = t_us;
      break;
    case Moment::Lost:
      playEndUs_ = t_us;
      break;
    case Moment::Name:
    case Moment::Title:
      if (playing_) {
        playing_->score = state.Score;
        playing_->level = std::min<int>(state.Level, kLastLevel);
        playing_->endUs = playEndUs_;
        games_.push_back(*playing_);
        playing_.reset();
        naming_ = moment == Moment::Name;
      } else if (moment == Moment::Title) {
        naming_ = false;
      }
      break;
    case Moment::Saved:
      if (naming_ && state.I >= 1 && state.I < static_cast<int>(state.HighScores.size())) {
        games_.back().name = NameOf(state.HighScores[state.I]);
        naming_ = false;
      }
      break;
    default:
      break;
  }
}

}  // namespace zizuvu
