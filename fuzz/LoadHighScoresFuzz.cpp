// libFuzzer target for the reading of HIGH.DAT's records: whatever the bytes,
// each record parses without reading outside it, its name is at most 20
// characters of its own field, and writing it back gives the same 25 bytes.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>

#include "highscore/HighScoreRecord.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zizuvu;
  const std::size_t records = std::min<std::size_t>(size / kHighRecordSize, kHighRecordCount);
  for (std::size_t i = 0; i < records; ++i) {
    const std::span<const std::uint8_t, kHighRecordSize> record(data + i * kHighRecordSize,
                                                                kHighRecordSize);
    const HighScoreEntry entry = ParseHighScoreRecord(record);
    const std::string_view name = HighScoreName(entry);
    const auto* field = reinterpret_cast<const char*>(entry.Name.data());
    if (name.size() > kNameCapacity || name.size() > record[0]) std::abort();
    if (name.data() != field + 1) std::abort();
    if (std::memcmp(name.data(), record.data() + 1, name.size()) != 0) std::abort();
    const HighRecord back = FormatHighScoreRecord(entry);
    if (std::memcmp(back.data(), record.data(), kHighRecordSize) != 0) std::abort();
    const std::int32_t score = static_cast<std::int32_t>(
        std::uint32_t{record[21]} | std::uint32_t{record[22]} << 8 |
        std::uint32_t{record[23]} << 16 | std::uint32_t{record[24]} << 24);
    if (entry.Score != score) std::abort();
  }
  return 0;
}
