#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "game/ShortString.h"

namespace zizuvu {

// One entry of the high-score table as HIGH.DAT holds it: the name field is
// a length byte and 20 character bytes, kept whole (bytes after the name too).
struct HighScoreEntry {
  std::array<std::uint8_t, 21> Name{};
  std::int32_t Score = 0;
};

// Everything the game remembers, by the names the game uses. A test starts
// from a fresh state with `state = {};`.
struct GameState {
  std::int16_t Level = 0;
  std::int16_t Score = 0;
  std::int16_t Ships = 0;
  std::int16_t BallX = 0;
  std::int16_t BallY = 0;
  std::int16_t PaddleX = 0;
  std::int16_t PaddleY = 0;
  std::int16_t IdleFrames = 0;
  std::int16_t SavedScore = 0;
  std::int16_t MaxY = 0;
  std::int16_t I = 0;  // shared index; CheckHighScore leaves the new entry's place here

  double PosX = 0, PosY = 0;
  double VelX = 0, VelY = 0;
  double SpeedLimit = 0;

  bool DemoMode = false;
  bool Invincible = false;
  std::uint8_t AttractCycles = 0;
  std::uint8_t LastKey = 0;
  ShortString<20> ScoreText;

  // Entries 1..11 are HighScores[1..11]; index 0 is unused.
  std::array<HighScoreEntry, 12> HighScores{};

  // The images are graphics-service buffers, made once by MakeSprites.
  std::vector<std::uint8_t> BallImage;
  std::vector<std::uint8_t> BrickImage;
  std::vector<std::uint8_t> PaddleImage;
  std::vector<std::uint8_t> PauseImage;
  std::vector<std::uint8_t> PauseBackground;
};

}  // namespace zizuvu
