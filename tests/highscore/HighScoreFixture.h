#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/Game.h"
#include "highscore/HighScoreRecord.h"
#include "platform/Machine.h"
#include "platform/ProgramExit.h"
#include "support/HeadlessHost.h"

namespace zizuvu::test {

using Bytes = std::vector<std::uint8_t>;

inline Bytes ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A fresh empty directory, given to the machine as its data directory and
// removed with everything in it at the end.
class TempDirectory {
 public:
  TempDirectory() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "zizuvu-hiscore-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~TempDirectory() {
    std::error_code ignored;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  TempDirectory(const TempDirectory&) = delete;
  TempDirectory& operator=(const TempDirectory&) = delete;

  const std::string& Path() const { return path_; }
  std::string PathOf(const std::string& name) const { return path_ + "/" + name; }

  void Write(const std::string& name, const Bytes& bytes) const {
    std::ofstream out(PathOf(name), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out.good()) throw std::runtime_error("cannot write " + name);
  }

  Bytes Read(const std::string& name) const { return ReadFile(PathOf(name)); }

  // The names in the directory, sorted.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path_)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  std::string path_;
};

// One 25-byte record: the name, the bytes that follow it in the field
// (`tail`, padded with `fill`), and the score.
inline Bytes Record(std::string_view name, std::int32_t score, std::string_view tail = {},
                    std::uint8_t fill = 0) {
  Bytes record(kHighRecordSize, fill);
  record[0] = static_cast<std::uint8_t>(name.size());
  std::copy(name.begin(), name.end(), record.begin() + 1);
  std::copy(tail.begin(), tail.end(), record.begin() + 1 + name.size());
  const auto bits = static_cast<std::uint32_t>(score);
  for (int b = 0; b < 4; ++b)
    record[21 + b] = static_cast<std::uint8_t>(bits >> (8 * b));
  return record;
}

inline Bytes Concat(const std::vector<Bytes>& records) {
  Bytes all;
  for (const Bytes& record : records)
    all.insert(all.end(), record.begin(), record.end());
  return all;
}

// A table file of ten records with distinct names and a different tail after
// each name, the scores given best first.
inline Bytes TableFile(const std::array<std::int32_t, 10>& scores) {
  std::vector<Bytes> records;
  for (int i = 0; i < 10; ++i) {
    const std::string name = "Player" + std::to_string(i + 1);
    records.push_back(Record(name, scores[i], "~tail" + std::to_string(i + 1),
                             static_cast<std::uint8_t>(0xA0 + i)));
  }
  return Concat(records);
}

// A machine in graphics mode and a game on it, as after the intro, with `dir`
// as its data directory.
struct HighScoreGame {
  explicit HighScoreGame(const TempDirectory& dir) : HighScoreGame(dir.Path()) {}
  explicit HighScoreGame(std::string dataDirectory = ".")
      : machine{host, {}, std::move(dataDirectory)} {
    machine.graph.InitGraph();
  }
  HeadlessHost host;
  Machine machine;
  Game game{machine};

  // Runs `step`, returning the exit code it stopped with, or -1 if it returned.
  template <typename Step>
  int ExitCodeOf(Step step) {
    try {
      step(game);
    } catch (const ProgramExit& exit) {
      return exit.code;
    }
    return -1;
  }
};

}  // namespace zizuvu::test
