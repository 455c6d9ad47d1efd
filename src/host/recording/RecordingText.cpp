#include "host/recording/RecordingText.h"

#include "host/keys/KeyNames.h"

namespace zizuvu {

void RecordingText::Start(const RecordingStart& start) {
  std::string header = std::string(kRecordingHeader) + ": replay with zizuvu --headless --seed " +
                       std::to_string(start.seed);
  if (start.framesPerSecond != 120) header += " --fps " + std::to_string(start.framesPerSecond);
  header += " --keys FILE\n" + FormatLine() + StartLines(start);
  sink_(header);
}

void RecordingText::Line(std::string_view text) {
  line_.assign(text);
  line_ += '\n';
  sink_(line_);
}

void RecordingText::At(std::uint64_t t_us) {
  if (t_us != last_) Line("at " + std::to_string(t_us));
  last_ = t_us;
}

void RecordingText::Keys(std::uint64_t t_us, std::span<const Key> keys) {
  if (keys.empty()) return;
  At(t_us);
  std::string line = "key";
  for (const Key key : keys)
    line += ' ' + KeyName(key);
  Line(line);
}

void RecordingText::Break(std::uint64_t t_us) {
  At(t_us);
  Line("break");
}

void RecordingText::Shot(std::uint64_t t_us, const std::string& file) {
  At(t_us);
  Line("shot \"" + file + "\"");
}

void RecordingText::End(const RecordingEnd& end) {
  sink_(Ending(end));
  last_ = end.t_us;
}

std::string RecordingText::Ending(const RecordingEnd& end) const {
  const std::string at = end.t_us != last_ ? "at " + std::to_string(end.t_us) + "\n" : "";
  return at + "quit\n" + EndLines(end);
}

}  // namespace zizuvu
