/*
 * Converts one table entry to and from its 25-byte record and reads the name out of its
 * length-prefixed field. Name bytes pass through unchanged both ways.
 */
#include "highscore/HighScoreRecord.h"

#include <algorithm>

namespace zizuvu {

HighScoreEntry ParseHighScoreRecord(std::span<const std::uint8_t, kHighRecordSize> record) {
  HighScoreEntry entry;
  std::copy_n(record.begin(), entry.Name.size(), entry.Name.begin());
  const auto* score = record.data() + entry.Name.size();
  // The low byte comes first: 2C 01 00 00 gives 44 + 256 = 300. The shifts are unsigned, so the
  // sign bit needs no special care.
  const std::uint32_t bits = std::uint32_t{score[0]} | std::uint32_t{score[1]} << 8 |
                             std::uint32_t{score[2]} << 16 | std::uint32_t{score[3]} << 24;
  entry.Score = static_cast<std::int32_t>(bits);
  return entry;
}

HighRecord FormatHighScoreRecord(const HighScoreEntry& entry) {
  HighRecord record{};
  std::copy(entry.Name.begin(), entry.Name.end(), record.begin());
  const auto bits = static_cast<std::uint32_t>(entry.Score);
  for (int b = 0; b < 4; ++b) {
    record[entry.Name.size() + b] = static_cast<std::uint8_t>(bits >> (8 * b));
  }
  return record;
}

std::string_view HighScoreName(const HighScoreEntry& entry) {
  const int length = std::min<int>(entry.Name[0], kNameCapacity);
  // The view points into the entry and is valid only while that entry lives.
  return {reinterpret_cast<const char*>(entry.Name.data() + 1), static_cast<std::size_t>(length)};
}

}  // namespace zizuvu
