#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "host/output/OutputFile.h"
#include "host/shared/RecordingChecks.h"
#include "host/shared/RecordingText.h"
#include "platform/Keyboard.h"

namespace zizuvu {

// Writes the player's keys as a key recording (RecordingText) to a file,
// each piece at once. When a write fails the recorder says so on standard
// error once, records nothing more, and Close removes the file.
class KeyRecorder {
 public:
  KeyRecorder();
  KeyRecorder(const KeyRecorder&) = delete;
  KeyRecorder& operator=(const KeyRecorder&) = delete;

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
  void Write(std::string_view piece);

  OutputFile out_;
  std::string path_;
  RecordingText text_;
};

}  // namespace zizuvu
