#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "game/GameState.h"

namespace zizuvu {

// HIGH.DAT is ten records of 25 bytes: the 21-byte name field (length byte,
// 20 characters) and the score, 32-bit signed little-endian.
inline constexpr int kHighRecordSize = 25;
inline constexpr int kHighRecordCount = 10;
inline constexpr int kHighFileSize = kHighRecordSize * kHighRecordCount;
inline constexpr int kNameCapacity = 20;

using HighRecord = std::array<std::uint8_t, kHighRecordSize>;

// The entry a record holds, every byte kept as it stands in the file.
HighScoreEntry ParseHighScoreRecord(std::span<const std::uint8_t, kHighRecordSize> record);

// The record an entry is written as: the name field exactly as held.
HighRecord FormatHighScoreRecord(const HighScoreEntry& entry);

// The name an entry holds. A length byte above 20 (only a damaged or foreign
// file has one) reads as the first 20 characters, never beyond the field.
std::string_view HighScoreName(const HighScoreEntry& entry);

}  // namespace zizuvu
