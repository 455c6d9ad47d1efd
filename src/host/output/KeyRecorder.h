#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "host/output/OutputFile.h"
#include "host/output/RecordingChecks.h"
#include "platform/Keyboard.h"

namespace zizuvu {

// Writes the player's keys as a key script: each batch of keys after an `at`
// line with the virtual time the keys went into the keyboard buffer, so that
// `zizuvu --headless --seed N --keys FILE` plays the same game again. Comment
// lines before and after the keys say how the run began and ended, which
// `zizuvu --verify` checks. Each line goes to the file at once. When a write fails the recorder
// says so on standard error once, records nothing more, and Close removes the file.
class KeyRecorder {
 public:
  // False when the file cannot be made (the reason is in Error()).
  bool Open(const std::string& path, const RecordingStart& start);
  bool IsOpen() const { return out_.IsOpen(); }

  void Keys(std::uint64_t t_us, const Key* keys, int count);
  void Break(std::uint64_t t_us);
  // A screenshot taken with F12: the replay takes it again.
  void Shot(std::uint64_t t_us, const std::string& file);
  // The run ended: the replay runs until then and must end the same.
  void End(const RecordingEnd& end);

  // False when the recording could not be written whole.
  bool Close();
  const std::string& Error() const { return out_.Error(); }

 private:
  void At(std::uint64_t t_us);
  void Line(std::string_view text);
  void Text(std::string_view text);

  OutputFile out_;
  std::string path_;
  std::string line_;
  std::uint64_t last_ = 0;
};

}  // namespace zizuvu
