#include "host/output/KeyRecorder.h"

#include <iostream>

#include "host/shared/KeyNames.h"

namespace zizuvu {

bool KeyRecorder::Open(const std::string& path, const RecordingStart& start) {
  path_ = path;
  if (!out_.Open(path)) return false;
  std::string header =
      "# zizuvu key recording: replay with zizuvu --headless --seed " + std::to_string(start.seed);
  if (start.framesPerSecond != 120) header += " --fps " + std::to_string(start.framesPerSecond);
  header += " --keys FILE\n" + StartLines(start);
  out_.Write(header);
  out_.Flush();
  return !out_.Failed() || out_.Close();
}

void KeyRecorder::Line(std::string_view text) {
  Text(text);
  Text("\n");
}

void KeyRecorder::Text(std::string_view text) {
  if (!IsOpen() || out_.Failed()) return;
  out_.Write(text);
  out_.Flush();
  if (out_.Failed()) {
    std::cerr << "zizuvu: cannot write the recording '" << path_ << "': " << out_.Error()
              << "; the rest of the game is not recorded\n";
  }
}

void KeyRecorder::At(std::uint64_t t_us) {
  if (t_us != last_) Line("at " + std::to_string(t_us));
  last_ = t_us;
}

void KeyRecorder::Keys(std::uint64_t t_us, const Key* keys, int count) {
  if (!IsOpen() || count == 0) return;
  At(t_us);
  line_ = "key";
  for (int i = 0; i < count; ++i)
    line_ += ' ' + KeyName(keys[i]);
  Line(line_);
}

void KeyRecorder::Break(std::uint64_t t_us) {
  if (!IsOpen()) return;
  At(t_us);
  Line("break");
}

void KeyRecorder::Shot(std::uint64_t t_us, const std::string& file) {
  if (!IsOpen()) return;
  At(t_us);
  Line("shot \"" + file + "\"");
}

void KeyRecorder::End(const RecordingEnd& end) {
  if (!IsOpen()) return;
  At(end.t_us);
  Line("quit");
  Text(EndLines(end));
}

bool KeyRecorder::Close() {
  return out_.Close();
}

}  // namespace zizuvu
