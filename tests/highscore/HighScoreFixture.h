#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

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
#include <vector>

#include "game/Game.h"
#include "highscore/HighScoreRecord.h"
#include "platform/Machine.h"
#include "platform/ProgramExit.h"
#include "support/HeadlessHost.h"

namespace zizuvu::test {

using Bytes = std::vector<std::uint8_t>;

// A fresh empty directory that is the current directory while it lives.
class TempDirectory {
 public:
  TempDirectory() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "zizuvu-hiscore-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(path_);
  }
  ~TempDirectory() {
    std::filesystem::current_path(previous_);
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempDirectory(const TempDirectory&) = delete;
  TempDirectory& operator=(const TempDirectory&) = delete;

  const std::filesystem::path& Path() const { return path_; }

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
  std::filesystem::path path_;
  std::filesystem::path previous_;
};

inline void WriteFile(const std::string& name, const Bytes& bytes) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(out.good()) << name;
}

inline Bytes ReadFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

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

// A machine in graphics mode and a game on it, as after the intro.
struct HighScoreGame {
  HighScoreGame() { machine.graph.InitGraph(); }
  HeadlessHost host;
  Machine machine{host};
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
