// libFuzzer target for HIGH.DAT's load and for a save after another game's:
// whatever bytes stand on disk when the game loads and when it saves, a file
// of fewer than 250 bytes stops the load, and the save writes a whole table,
// the one the game shows from then on, that holds the new entry wherever it
// earns a place in the table found on disk, every other entry of that table
// kept in its order.
#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game/Game.h"
#include "highscore/HighScoreTable.h"
#include "highscore/HighScores.h"
#include "platform/Machine.h"
#include "platform/ProgramExit.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

class QuietHost : public zizuvu::Host {
 public:
  void Idle(zizuvu::Machine&) override {}
  void WriteStdout(std::string_view) override {}
};

// The game's data directory, made once and removed at the end.
struct ScratchDirectory {
  ScratchDirectory() {
    if (!mkdtemp(path.data())) std::abort();
  }
  ~ScratchDirectory() { std::filesystem::remove_all(path); }
  std::string path = "/tmp/zizuvu-high-fuzz-XXXXXX";
};

const std::string& Directory() {
  static const ScratchDirectory directory;
  return directory.path;
}

void WriteTable(const Bytes& bytes) {
  std::ofstream(Directory() + "/HIGH.DAT", std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

Bytes ReadTable() {
  std::ifstream in(Directory() + "/HIGH.DAT", std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

// The input: the score (2 bytes), how many bytes stand on disk at the load
// (1 byte, up to 255), those bytes, and the rest on disk at the save.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zizuvu;
  if (size < 3) return 0;
  const auto score = static_cast<std::int16_t>(data[0] | data[1] << 8);
  const std::size_t atLoad = std::min<std::size_t>(data[2], size - 3);
  const Bytes loaded(data + 3, data + 3 + atLoad);
  const Bytes saved(data + 3 + atLoad, data + size);

  WriteTable(loaded);
  QuietHost host;
  Machine machine{host, {}, Directory()};
  Game game{machine};
  try {
    LoadHighScores(game);
  } catch (const ProgramExit&) {
    if (loaded.size() >= static_cast<std::size_t>(kHighFileSize)) std::abort();
    return 0;
  }
  if (loaded.size() < static_cast<std::size_t>(kHighFileSize)) std::abort();

  // What CheckHighScore does before the name is typed, and the name "Fz".
  GameState& state = game.state;
  state.I = static_cast<std::int16_t>(HighScorePlace(state.HighScores, score));
  if (state.I > kHighRecordCount) return 0;
  MakeRoomAt(state.HighScores, state.I);
  HighScoreEntry entry = state.HighScores[state.I];
  entry.Score = score;
  entry.Name[0] = 2;
  entry.Name[1] = 'F';
  entry.Name[2] = 'z';
  state.HighScores[state.I] = entry;

  WriteTable(saved);  // another game's save meanwhile, or a damaged file
  try {
    SaveHighScores(game);
  } catch (const ProgramExit&) {
    std::abort();
  }

  const Bytes file = ReadTable();
  const HighFileBytes shown = FormatHighScoreFile(state.HighScores);
  if (file != Bytes(shown.begin(), shown.end())) std::abort();
  // The table the entry goes into: the one on disk at the save when it is
  // whole, else the game's own.
  HighScoreTable expected = state.HighScores;
  if (saved.size() >= static_cast<std::size_t>(kHighFileSize)) {
    ParseHighScoreFile(std::span<const std::uint8_t, kHighFileSize>(saved.data(), kHighFileSize),
                       expected);
    const int place = HighScorePlace(expected, score);
    if (place != state.I) std::abort();
    if (place <= kHighRecordCount) {
      MakeRoomAt(expected, place);
      expected[place] = entry;
    }
  }
  if (FormatHighScoreFile(expected) != shown) std::abort();
  return 0;
}
