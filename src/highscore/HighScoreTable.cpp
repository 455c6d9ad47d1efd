/*
 * Finds a score's place, opens a gap there, and converts the ten saved entries, where entry i is
 * file record i - 1.
 */
#include "highscore/HighScoreTable.h"

#include <algorithm>

namespace zizuvu {

int HighScorePlace(const HighScoreTable& table, std::int32_t score) {
  int place = 1;
  while (place <= kHighRecordCount && score <= table[place].Score)
    ++place;
  return place;
}

void MakeRoomAt(HighScoreTable& table, int place) {
  // Runs from the bottom up so that no entry is overwritten before it is copied: place 9 copies 10
  // to 11, then 9 to 10.
  for (int j = kHighRecordCount + 1; j > place; --j)
    table[j] = table[j - 1];
}

HighFileBytes FormatHighScoreFile(const HighScoreTable& table) {
  HighFileBytes file{};
  for (int i = 1; i <= kHighRecordCount; ++i) {
    const HighRecord record = FormatHighScoreRecord(table[i]);
    std::copy(record.begin(), record.end(), file.begin() + (i - 1) * kHighRecordSize);
  }
  return file;
}

void ParseHighScoreFile(std::span<const std::uint8_t, kHighFileSize> file, HighScoreTable& table) {
  for (int i = 1; i <= kHighRecordCount; ++i) {
    table[i] =
        ParseHighScoreRecord(file.subspan((i - 1) * kHighRecordSize).first<kHighRecordSize>());
  }
}

}  // namespace zizuvu
