#pragma once

#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/Game.h"
#include "platform/Machine.h"
#include "platform/ProgramExit.h"
#include "program/Program.h"
#include "support/HeadlessHost.h"

namespace zizuvu::test {

struct TableEntry {
  std::string name;
  std::int32_t score;
};

// Ten entries of one score, named "A".."J".
inline std::vector<TableEntry> TableOf(std::int32_t score) {
  std::vector<TableEntry> table;
  for (char c = 'A'; c <= 'J'; ++c)
    table.push_back({std::string(1, c), score});
  return table;
}

// A fresh directory holding HIGH.DAT with `table`, removed at the end of the
// fixture's life.
class HighScoreDirectory {
 public:
  explicit HighScoreDirectory(const std::vector<TableEntry>& table) {
    std::string pattern = (std::filesystem::temp_directory_path() / "zizuvu-game-XXXXXX").string();
    dir_ = mkdtemp(pattern.data());
    std::ofstream file(dir_ / "HIGH.DAT", std::ios::binary);
    for (const TableEntry& entry : table) {
      char record[25] = {};
      record[0] = static_cast<char>(entry.name.size());
      entry.name.copy(record + 1, 20);
      const auto score = static_cast<std::uint32_t>(entry.score);
      for (int b = 0; b < 4; ++b)
        record[21 + b] = static_cast<char>(score >> (8 * b));
      file.write(record, sizeof record);
    }
  }
  HighScoreDirectory(const HighScoreDirectory&) = delete;
  HighScoreDirectory& operator=(const HighScoreDirectory&) = delete;
  ~HighScoreDirectory() { std::filesystem::remove_all(dir_); }

  std::string Path() const { return dir_.string(); }
  std::filesystem::path File() const { return dir_ / "HIGH.DAT"; }

 private:
  std::filesystem::path dir_;
};

// The whole program on a headless host, from start-up to its stop, with the
// machine's data directory in `files`.
struct ProgramRun {
  // A run that loses its way ends after ten minutes of virtual time.
  explicit ProgramRun(const HighScoreDirectory& files, std::uint32_t seed = 1)
      : machine(host, {}, files.Path()), game(machine, seed) {
    host.timeLimitMicroseconds = 600'000'000;
  }

  // The exit code the program stopped with.
  int Run() {
    try {
      RunProgram(game);
    } catch (const ProgramExit& exit) {
      return exit.code;
    }
  }

  HeadlessHost host;
  Machine machine;
  Game game;
};

}  // namespace zizuvu::test
