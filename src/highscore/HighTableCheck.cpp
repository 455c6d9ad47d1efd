/*
 * Checks the raw bytes of a high-score table and describes the first fault found. The size comes
 * first because the loop slices out records without testing bounds.
 */
#include "highscore/HighTableCheck.h"

#include <cstdint>
#include <limits>

#include "highscore/HighScoreRecord.h"

namespace zizuvu {

std::string HighTableFault(std::span<const std::uint8_t> bytes) {
  if (bytes.size() != kHighFileSize) {
    return "it is " + std::to_string(bytes.size()) + " bytes long, not " +
           std::to_string(kHighFileSize);
  }
  for (int i = 0; i < kHighRecordCount; ++i) {
    const auto record = bytes.subspan(i * kHighRecordSize).first<kHighRecordSize>();
    const std::string which = "record " + std::to_string(i + 1) + "'s ";
    const HighScoreEntry entry = ParseHighScoreRecord(record);
    // Tests the raw length byte, since HighScoreName would cut 65 down to 20 and hide the fault.
    if (record[0] > kNameCapacity) {
      return which + "name is " + std::to_string(record[0]) +
             " characters long; a name has at most " + std::to_string(kNameCapacity);
    }
    // The record has room for 32 bits, so 40000 parses but is refused here.
    if (entry.Score < std::numeric_limits<std::int16_t>::min() ||
        entry.Score > std::numeric_limits<std::int16_t>::max()) {
      return which + "score " + std::to_string(entry.Score) + " is beyond any the game can make";
    }
  }
  return "";
}

}  // namespace zizuvu
