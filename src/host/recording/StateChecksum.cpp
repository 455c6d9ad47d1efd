#include "host/recording/StateChecksum.h"

#include "game/Game.h"

namespace zizuvu {

namespace {

class Fnv1a {
 public:
  void Add(std::uint8_t byte) {
    value_ ^= byte;
    value_ *= 0x100000001B3ULL;
  }
  void AddLittleEndian(std::uint32_t number, int bytes) {
    for (int i = 0; i < bytes; ++i)
      Add(static_cast<std::uint8_t>(number >> (8 * i)));
  }
  std::uint64_t Value() const { return value_; }

 private:
  std::uint64_t value_ = 0xCBF29CE484222325ULL;
};

}  // namespace

std::uint64_t StateChecksum(const GameState& state) {
  Fnv1a sum;
  for (int entry = 1; entry <= 10; ++entry) {
    for (const std::uint8_t byte : state.HighScores[entry].Name)
      sum.Add(byte);
    sum.AddLittleEndian(static_cast<std::uint32_t>(state.HighScores[entry].Score), 4);
  }
  sum.AddLittleEndian(static_cast<std::uint16_t>(state.Score), 2);
  sum.AddLittleEndian(static_cast<std::uint16_t>(state.Level), 2);
  sum.AddLittleEndian(static_cast<std::uint16_t>(state.Ships), 2);
  return sum.Value();
}

RecordingEnd EndChecksOf(const Game& game) {
  return {game.state.Score, game.machine.clock.Now(), StateChecksum(game.state)};
}

}  // namespace zizuvu
