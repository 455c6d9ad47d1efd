#pragma once

#include <cstdint>
#include <fstream>
#include <string>

#include "host/RecordingChecks.h"
#include "platform/Keyboard.h"

namespace zizuvu {

// Writes the player's keys as a key script: each batch of keys after an `at`
// line with the virtual time the keys went into the keyboard buffer, so that
// `zizuvu --headless --seed N --keys FILE` plays the same game again. Comment
// lines before and after the keys say how the run began and ended, which
// `zizuvu --verify` checks.
class KeyRecorder {
 public:
  // False when the file cannot be written.
  bool Open(const std::string& path, const RecordingStart& start);
  bool IsOpen() const { return out_.is_open(); }

  void Keys(std::uint64_t t_us, const Key* keys, int count);
  void Break(std::uint64_t t_us);
  // A screenshot taken with F12: the replay takes it again.
  void Shot(std::uint64_t t_us, const std::string& file);
  // The run ended: the replay runs until then and must end the same.
  void End(const RecordingEnd& end);

  // A key's name in a key script.
  static std::string NameOf(Key key);

 private:
  void At(std::uint64_t t_us);

  std::ofstream out_;
  std::uint64_t last_ = 0;
};

}  // namespace zizuvu
