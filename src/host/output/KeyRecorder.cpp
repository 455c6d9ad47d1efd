/*
 * Hands the player's keys to a text builder, whose pieces come back through Write and go to
 * memory, a file or both. Events that arrive before Start are dropped.
 */
#include "host/output/KeyRecorder.h"

#include <iostream>

namespace zizuvu {

KeyRecorder::KeyRecorder() : text_([this](std::string_view piece) { Write(piece); }) {}

bool KeyRecorder::Open(const std::string& path, const RecordingStart& start) {
  path_ = path;
  if (!out_.Open(path)) return false;
  Start(start);
  // If the opening lines already failed to write, Close removes the file and returns false;
  // otherwise it is not called and the file stays open.
  return !out_.Failed() || out_.Close();
}

void KeyRecorder::Start(const RecordingStart& start) {
  recording_ = true;
  text_.Start(start);
}

void KeyRecorder::Write(std::string_view piece) {
  if (keep_) kept_ += piece;
  if (!out_.IsOpen() || out_.Failed()) return;
  out_.Write(piece);
  out_.Flush();
  if (out_.Failed()) {
    std::cerr << "zizuvu: cannot write the recording '" << path_ << "': " << out_.Error()
              << "; the rest of the game is not recorded\n";
  }
}

void KeyRecorder::Keys(std::uint64_t t_us, const Key* keys, int count) {
  if (recording_) text_.Keys(t_us, {keys, static_cast<std::size_t>(count)});
}

void KeyRecorder::Break(std::uint64_t t_us) {
  if (recording_) text_.Break(t_us);
}

void KeyRecorder::Shot(std::uint64_t t_us, const std::string& file) {
  if (recording_) text_.Shot(t_us, file);
}

void KeyRecorder::End(const RecordingEnd& end) {
  if (recording_) text_.End(end);
}

std::string KeyRecorder::TextEndingAt(const RecordingEnd& end) const {
  // Neither kept_ nor the file changes, so recording can go on; without KeepText the result would
  // hold the ending alone.
  return kept_ + text_.Ending(end);
}

bool KeyRecorder::Close() {
  return out_.Close();
}

}  // namespace zizuvu
