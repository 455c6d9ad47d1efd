#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "host/output/OutputFile.h"
#include "host/recording/RecordingChecks.h"
#include "host/recording/RecordingText.h"
#include "platform/Keyboard.h"

namespace zizuvu {

// Writes the player's keys as a key recording (RecordingText) to a file,
// each piece at once, or keeps it in memory, or both. When a write fails the
// recorder says so on standard error once, writes nothing more to the file,
// and Close removes it.
class KeyRecorder {
 public:
  KeyRecorder();
  KeyRecorder(const KeyRecorder&) = delete;
  KeyRecorder& operator=(const KeyRecorder&) = delete;

  // Keeps the recording's text in memory as well, from the start (call
  // before Open or Start), for TextEndingAt.
  void KeepText() { keep_ = true; }
  // False when the file cannot be made (the reason is in Error()).
  bool Open(const std::string& path, const RecordingStart& start);
  // Begins a recording without a file: KeepText keeps it.
  void Start(const RecordingStart& start);
  bool IsRecording() const { return recording_; }

  void Keys(std::uint64_t t_us, const Key* keys, int count);
  void Break(std::uint64_t t_us);
  // A screenshot taken with F12: the replay takes it again.
  void Shot(std::uint64_t t_us, const std::string& file);
  // The run ended: the replay runs until then and must end the same.
  void End(const RecordingEnd& end);
  // The kept text as End(end) would leave it: the recording of a run that
  // ended at `end`, which goes on nonetheless.
  std::string TextEndingAt(const RecordingEnd& end) const;
  // The kept text as written so far.
  const std::string& KeptText() const { return kept_; }

  // False when the recording could not be written whole.
  bool Close();
  const std::string& Error() const { return out_.Error(); }

 private:
  void Write(std::string_view piece);

  OutputFile out_;
  std::string path_;
  bool keep_ = false;
  bool recording_ = false;
  std::string kept_;
  RecordingText text_;
};

}  // namespace zizuvu
