#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "game/GameState.h"
#include "highscore/HighScoreRecord.h"

namespace zizuvu {

// Entries 1..11 as GameState holds them; index 0 is unused, 11 never saved.
using HighScoreTable = decltype(GameState::HighScores);
using HighFileBytes = std::array<std::uint8_t, kHighFileSize>;

// The place a score takes in the table: above the first of entries 1..10 it
// beats, so equal scores keep the older entry higher; 11 when it beats none.
int HighScorePlace(const HighScoreTable& table, std::int32_t score);

// Moves whole entries place..10 down one, the bytes after each name with
// them; entry 11 takes the old entry 10.
void MakeRoomAt(HighScoreTable& table, int place);

// Entries 1..10 as HIGH.DAT holds them, and back.
HighFileBytes FormatHighScoreFile(const HighScoreTable& table);
void ParseHighScoreFile(std::span<const std::uint8_t, kHighFileSize> file, HighScoreTable& table);

}  // namespace zizuvu
